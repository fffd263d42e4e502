import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { SelectField, type Option } from '../ui/Select';
import { ErrorText, Field, TextField } from '../ui/Field';
import { today } from '../ui/today';
import { recordHealth, vaccinate, type HealthData } from './healthApi';
import { COLD_CHAIN, ROUTES, choiceLabel, herdGroups } from './rules';
import { nextDue } from './vaccineRules';

interface DoseForm {
  scope: 'individual' | 'whole_herd';
  animal_tag: string;
  target_group: string;
  template_id: string;
  product: string;
  dose_number: string;
  date_given: string;
  lot_number: string;
  expiry_date: string;
  route: string;
  administered_by_name: string;
  cold_chain: string;
  notes: string;
}

// "Add Vaccination event": one animal's dose, or a whole group at once.
export function DoseDialog(props: { data: HealthData; dose?: number; initialTag?: string; onClose: () => void; onSaved: () => void }) {
  const [f, setF] = useState<DoseForm>({
    scope: 'individual', animal_tag: props.initialTag ?? '', target_group: '', template_id: '', product: '', dose_number: String(props.dose ?? 1),
    date_given: today(), lot_number: '', expiry_date: '', route: '', administered_by_name: '', cold_chain: '', notes: '',
  });
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (key: keyof DoseForm) => (v: string) => setF((x) => ({ ...x, [key]: v }));
  const template = props.data.templates.find((tp) => tp.id === f.template_id);
  const due = nextDue(template, f.dose_number, f.date_given);
  const templates: Option[] = props.data.templates.map((tp) => [tp.id, `${tp.name} — ${tp.target_disease ?? ''}`]);
  const save = async (e: Event) => {
    e.preventDefault();
    setError(null);
    const dose = Number(f.dose_number) || 1;
    try {
      if (f.scope === 'individual') {
        if (f.animal_tag.trim() === '') return setError(t('vacc.dialog.tagRequired'));
        setSaving(true);
        await recordHealth({
          category: 'vaccination', animal_tag: f.animal_tag.trim(), template_id: f.template_id, product: f.product,
          dose_number: dose, date_given: f.date_given, lot_number: f.lot_number, expiry_date: f.expiry_date, route: f.route,
          administered_by_name: f.administered_by_name, cold_chain: f.cold_chain, notes: f.notes,
        });
      } else {
        if (!f.template_id) return setError(t('vacc.dialog.vaccineRequired'));
        if (!f.target_group) return setError(t('vacc.dialog.groupRequired'));
        setSaving(true);
        await vaccinate({
          action: 'implement', template_id: f.template_id, target_group: f.target_group, planned_date: f.date_given,
          dose_number: dose, lot_number: f.lot_number, route: f.route, notes: f.notes,
        });
      }
      props.onSaved();
    } catch (err) {
      setError(messageOf(err, f.scope === 'individual' ? t('vacc.dialog.failed') : t('vacc.dialog.groupFailed')));
      setSaving(false);
    }
  };
  return (
    <Dialog title={t('vacc.dialog.title')} onClose={props.onClose}>
      <form class="health-form" onSubmit={save} noValidate>
        <SelectField
          label={t('vacc.dialog.scope')}
          name="scope"
          value={f.scope}
          options={[
            ['individual', t('vacc.dialog.scopeOne')],
            ['whole_herd', t('vacc.dialog.scopeGroup')],
          ]}
          onValue={(v) => set('scope')(v)}
        />
        {f.scope === 'individual' ? (
          <Field label={t('vacc.dialog.tag')}>
            <input name="animal_tag" list="vacc-tags" value={f.animal_tag} required aria-required="true" onInput={(e) => set('animal_tag')(e.currentTarget.value)} />
          </Field>
        ) : (
          <SelectField label={t('vacc.dialog.group')} name="target_group" value={f.target_group} blank hint={t('vacc.dialog.groupHint')} options={herdGroups()} onValue={set('target_group')} />
        )}
        <datalist id="vacc-tags">
          {props.data.animals.map((a) => (
            <option key={a.id} value={a.tag_id} />
          ))}
        </datalist>
        <SelectField label={t('vacc.dialog.vaccine')} name="template_id" value={f.template_id} blank options={templates} onValue={set('template_id')} />
        <SelectField label={t('vacc.dialog.product')} name="product" value={f.product} blank options={props.data.products.map((p) => [p.name, p.name])} onValue={set('product')} />
        <TextField label={t('vacc.dialog.dose')} name="dose_number" type="number" min={1} value={f.dose_number} onValue={set('dose_number')} />
        <TextField label={t('vacc.dialog.date')} name="date_given" type="date" value={f.date_given} onValue={set('date_given')} />
        <TextField label={t('vacc.dialog.nextDue')} name="next_due" type="date" value={due} readOnly onValue={() => undefined} />
        <TextField label={t('vacc.dialog.lot')} name="lot_number" list="vacc-lots" value={f.lot_number} onValue={set('lot_number')} />
        <datalist id="vacc-lots">
          {props.data.lots
            .filter((l) => !f.template_id || l.template_id === f.template_id)
            .map((l) => (
              <option key={l.id} value={l.lot_number} />
            ))}
        </datalist>
        <TextField label={t('vacc.dialog.expiry')} name="expiry_date" type="date" value={f.expiry_date} onValue={set('expiry_date')} />
        <SelectField label={t('vacc.dialog.route')} name="route" value={f.route} blank options={ROUTES.map((r) => [r, choiceLabel('route', r)])} onValue={set('route')} />
        <TextField label={t('vacc.dialog.by')} name="administered_by_name" value={f.administered_by_name} onValue={set('administered_by_name')} />
        <SelectField label={t('vacc.dialog.coldChain')} name="cold_chain" value={f.cold_chain} blank options={COLD_CHAIN.map((c) => [c, choiceLabel('coldChain', c)])} onValue={set('cold_chain')} />
        <Field label={t('vacc.dialog.notes')}>
          <textarea name="notes" rows={2} value={f.notes} onInput={(e) => set('notes')(e.currentTarget.value)} />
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
