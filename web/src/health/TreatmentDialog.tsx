import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { PaidWithFields } from '../ui/PaidWithFields';
import { NOT_CHOSEN, supplierToSend, type PaidHow, type PaidWith } from '../ui/paidWith';
import { SelectField, type Option } from '../ui/Select';
import { ErrorText, TextField, Field } from '../ui/Field';
import { seesMoney } from './access';
import { today } from '../ui/today';
import { recordHealth } from './healthApi';
import { CASE_TYPES, OUTCOMES, ROUTES, caseLabel, choiceLabel, costTyped, emptyTreatment, treatmentBody, treatmentProblem, type TreatmentForm } from './rules';
import { useSuppliers } from '../ui/useSuppliers';

// A treatment's cost is paid out of the farm's money or owed to a supplier.
const COST_WAYS: PaidHow[] = ['cash', 'bank', 'wallet', 'credit'];

// "Add Treatment event": one case or medicine of one animal.
// `initialType` is the record a job's "Done" or a menu item asks for (a
// fresh-cow check, a post-calving examination …).
export function TreatmentDialog(props: { tags: string[]; initialTag?: string; initialType?: string; onClose: () => void; onSaved: () => void }) {
  const [form, setForm] = useState<TreatmentForm>({
    ...emptyTreatment(today()),
    animal_tag: props.initialTag ?? '',
    ...(props.initialType ? { event_type: props.initialType } : {}),
  });
  // One key per opened form: a save retried after a lost answer is a replay
  // and writes neither a second treatment nor a second cost.
  const [key] = useState(() => crypto.randomUUID());
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const money = seesMoney.value;
  const [paid, setPaid] = useState<PaidWith>(NOT_CHOSEN);
  // The farm's suppliers, for a cost owed to the vet or the shop.
  const [suppliers, addSupplier] = useSuppliers(money);
  const set = (key: keyof TreatmentForm) => (v: string) => setForm((f) => ({ ...f, [key]: v }));
  const text = (key: keyof TreatmentForm, label: string, extra: Record<string, unknown> = {}) => (
    <TextField label={label} name={key} value={form[key]} onValue={set(key)} {...extra} />
  );
  const choices = (values: readonly string[], label: (v: string) => string): Option[] => values.map((v) => [v, label(v)]);
  const save = async (e: Event) => {
    e.preventDefault();
    const problem = treatmentProblem(form, paid, money);
    if (problem) {
      setError(t(problem));
      return;
    }
    setSaving(true);
    setError(null);
    try {
      // A supplier typed by name is added first and then stays chosen, so a
      // refused save does not add them twice.
      const sent = costTyped(form, money) ? await supplierToSend(paid) : { id: null, kept: paid };
      if (sent.added) addSupplier(sent.added);
      setPaid(sent.kept);
      const body = treatmentBody(form, money, sent.kept, sent.id)!;
      await recordHealth({ ...body, id: key });
      props.onSaved();
    } catch (err) {
      setError(messageOf(err, t('treat.dialog.failed')));
      setSaving(false);
    }
  };
  return (
    <Dialog title={t('treat.dialog.title')} onClose={props.onClose}>
      <form class="health-form" onSubmit={save} noValidate>
        <Field label={t('treat.dialog.tag')}>
          <input
            name="animal_tag"
            list="health-tags"
            placeholder={t('treat.dialog.tagExample')}
            value={form.animal_tag}
            required
            aria-required="true"
            onInput={(e) => set('animal_tag')(e.currentTarget.value)}
          />
        </Field>
        <datalist id="health-tags">
          {props.tags.map((tag) => (
            <option key={tag} value={tag} />
          ))}
        </datalist>
        <SelectField label={t('treat.dialog.caseType')} name="event_type" value={form.event_type} options={choices(CASE_TYPES, caseLabel)} onValue={set('event_type')} />
        {text('date', t('treat.dialog.date'), { type: 'date' })}
        {text('admin_time', t('treat.dialog.time'), { hint: t('treat.dialog.timeHint') })}
        {text('administered_by', t('treat.dialog.administeredBy'))}
        {text('protocol', t('treat.dialog.protocol'), { hint: t('treat.dialog.protocolHint') })}
        {text('quarter', t('treat.dialog.quarter'))}
        <Field label={t('treat.dialog.symptoms')}>
          <textarea name="symptoms" rows={2} value={form.symptoms} onInput={(e) => set('symptoms')(e.currentTarget.value)} />
        </Field>
        {text('drug', t('treat.dialog.drug'))}
        {text('dose', t('treat.dialog.dose'))}
        <SelectField label={t('treat.dialog.route')} name="route" value={form.route} blank options={choices(ROUTES, (v) => choiceLabel('route', v))} onValue={set('route')} />
        {text('treated_by', t('treat.dialog.treatedBy'))}
        {money && text('cost', t('treat.dialog.cost'), { inputMode: 'decimal' })}
        {costTyped(form, money) && (
          <PaidWithFields label={t('treat.dialog.paidWith')} name="paid-with" ways={COST_WAYS} value={paid} suppliers={suppliers} onValue={setPaid} />
        )}
        {text('withdrawal_end_date', t('treat.dialog.withdrawalEnds'), { type: 'date' })}
        {text('milk_withdrawal_days', t('treat.dialog.milkDays'), { type: 'number', min: 0, max: 3650 })}
        {text('meat_withdrawal_days', t('treat.dialog.meatDays'), { type: 'number', min: 0, max: 3650 })}
        <SelectField label={t('treat.dialog.outcome')} name="outcome" value={form.outcome} blank options={choices(OUTCOMES, (v) => choiceLabel('outcome', v))} onValue={set('outcome')} />
        {text('followup_date', t('treat.dialog.followup'), { type: 'date' })}
        {text('vet', t('treat.dialog.vet'))}
        <Field label={t('treat.dialog.notes')}>
          <textarea name="notes" rows={2} value={form.notes} onInput={(e) => set('notes')(e.currentTarget.value)} />
        </Field>
        <ErrorText text={error} />
        <div class="actions">
          <button type="button" onClick={props.onClose}>
            {t('treat.dialog.cancel')}
          </button>
          <button type="submit" class="primary" disabled={saving}>
            {saving ? t('treat.dialog.saving') : t('treat.dialog.save')}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
