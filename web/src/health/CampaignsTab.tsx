import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { Field, Note, TextField, type NoteText } from '../ui/Field';
import { SortTable, type Column } from '../ui/SortTable';
import { managesHealth, recordsHealth } from './access';
import { vaccinate, type Campaign, type HealthData } from './healthApi';
import { groupLabel, herdGroups } from './rules';

// "Campaigns": plan one for a herd group, then carry it out (every dose
// saved, or none).
export function CampaignsTab(props: { data: HealthData; today: string; onChanged: () => void }) {
  const empty = { template_id: '', target_group: '', planned_date: props.today, dose_number: '1', lot_number: '', notes: '' };
  const [form, setForm] = useState(empty);
  const [note, setNote] = useState<NoteText>(null);
  const [busy, setBusy] = useState(false);
  const [asking, setAsking] = useState<Campaign | null>(null);
  const set = (key: keyof typeof empty) => (v: string) => setForm((f) => ({ ...f, [key]: v }));
  const names = new Map(props.data.templates.map((tp) => [tp.id, tp.name]));
  const plan = async (e: Event) => {
    e.preventDefault();
    if (!form.template_id || !form.target_group || !form.planned_date)
      return setNote({ ok: false, text: t('vacc.camp.missing') });
    setBusy(true);
    try {
      await vaccinate({ action: 'plan', ...form, dose_number: Number(form.dose_number) || 1, frequency: 'annual' });
      setForm(empty);
      setNote(null);
      props.onChanged();
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('vacc.camp.planFailed')) });
    } finally {
      setBusy(false);
    }
  };
  const implement = async (c: Campaign) => {
    setAsking(null);
    try {
      await vaccinate({
        action: 'implement', template_id: c.template_id, target_group: c.target_group, planned_date: c.planned_date,
        frequency: c.frequency, dose_number: c.dose_number ?? 1, lot_number: c.lot_number,
      });
      setNote(null);
      props.onChanged();
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('vacc.camp.implementFailed')) });
    }
  };
  const columns = (done: boolean): Column<Campaign>[] => [
    { label: t('vacc.camp.planned'), value: (c) => c.planned_date },
    { label: t('vacc.camp.vaccine'), value: (c) => names.get(c.template_id) ?? '—' },
    { label: t('vacc.camp.group'), value: (c) => groupLabel(c.target_group) },
    { label: t('vacc.camp.dose'), value: (c) => c.dose_number },
    { label: t('vacc.camp.lot'), value: (c) => c.lot_number },
    {
      label: t('vacc.camp.status'),
      value: () => (done ? t('vacc.camp.implemented') : t('vacc.camp.plannedWord')),
      show: (c) =>
        done || !recordsHealth.value ? (done ? t('vacc.camp.implemented') : '—') : (
          <button type="button" onClick={() => setAsking(c)}>
            {t('vacc.camp.implement')}
          </button>
        ),
    },
  ];
  const planned = props.data.campaigns.filter((c) => !c.implemented);
  const done = props.data.campaigns.filter((c) => c.implemented).slice(0, 50);
  return (
    <div>
      {managesHealth.value && (
        <form class="card health-inline-form" onSubmit={plan} noValidate>
          <h3>{t('vacc.camp.planTitle')}</h3>
          <SelectField label={t('vacc.lots.vaccineRequired')} name="template_id" value={form.template_id} blank options={props.data.templates.map((tp) => [tp.id, tp.name])} onValue={set('template_id')} />
          <SelectField label={t('vacc.camp.groupRequired')} name="target_group" value={form.target_group} blank options={herdGroups()} onValue={set('target_group')} />
          <TextField label={t('vacc.camp.dateRequired')} name="planned_date" type="date" value={form.planned_date} onValue={set('planned_date')} />
          <TextField label={t('vacc.camp.dose')} name="dose_number" type="number" min={1} value={form.dose_number} onValue={set('dose_number')} />
          <SelectField
            label={t('vacc.camp.lot')}
            name="lot_number"
            value={form.lot_number}
            blank
            options={props.data.lots.filter((l) => !form.template_id || l.template_id === form.template_id).map((l) => [l.lot_number, t('vacc.camp.lotDoses', { lot: l.lot_number, n: l.quantity_on_hand })])}
            onValue={set('lot_number')}
          />
          <Field label={t('vacc.dialog.notes')}>
            <textarea name="notes" rows={2} value={form.notes} onInput={(e) => set('notes')(e.currentTarget.value)} />
          </Field>
          <div class="actions">
            <button type="submit" class="primary" disabled={busy}>
              {busy ? t('vacc.camp.planning') : t('vacc.camp.plan')}
            </button>
          </div>
          <p class="muted">{t('vacc.camp.individualNote')}</p>
        </form>
      )}
      <Note note={note} />
      <h3>{t('vacc.camp.plannedTitle')}</h3>
      {planned.length === 0 ? <p class="muted">{t('vacc.camp.nonePlanned')}</p> : (
        <SortTable<Campaign> label={t('vacc.camp.plannedTitle')} rows={planned} columns={columns(false)} searchOf={(c) => names.get(c.template_id) ?? ''} searchHint={t('vacc.camp.search')} csvName="vaccination-campaigns-planned.csv" keyOf={(c) => c.id} />
      )}
      <h3>{t('vacc.camp.doneTitle')}</h3>
      {done.length === 0 ? <p class="muted">{t('vacc.camp.noneDone')}</p> : (
        <SortTable<Campaign> label={t('vacc.camp.doneTitle')} rows={done} columns={columns(true)} searchOf={(c) => names.get(c.template_id) ?? ''} searchHint={t('vacc.camp.search')} csvName="vaccination-campaigns-done.csv" keyOf={(c) => c.id} />
      )}
      {asking && (
        <Dialog title={t('vacc.camp.askTitle')} role="alertdialog" onClose={() => setAsking(null)}>
          <p>{t('vacc.camp.askText', { vaccine: names.get(asking.template_id) ?? '', group: groupLabel(asking.target_group), date: asking.planned_date })}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(null)}>
              {t('treat.dialog.cancel')}
            </button>
            <button type="button" class="primary" onClick={() => void implement(asking)}>
              {t('vacc.camp.record')}
            </button>
          </div>
        </Dialog>
      )}
    </div>
  );
}
