import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { Note, TextField } from '../ui/Field';
import { useSend } from '../ui/useSend';
import { setup, type Plan } from './cropsApi';
import { monthShort } from './format';
import { nextSowingDate, seasonLabel } from './rules';

export function PlanForm({ plan, today, onSaved, onClose }: { plan: Plan; today: string; onSaved: () => void; onClose: () => void }) {
  const [fieldId, setFieldId] = useState(plan.fields[0]?.id ?? '');
  const [cropKey, setCropKey] = useState(plan.catalogue[0]?.key ?? '');
  const crop = plan.catalogue.find((c) => c.key === cropKey);
  const field = plan.fields.find((f) => f.id === fieldId);
  const [acres, setAcres] = useState(field ? String(field.acres) : '');
  const [expected, setExpected] = useState('');
  const [date, setDate] = useState(nextSowingDate(today, crop));
  const { busy, note, send } = useSend(onSaved);
  const month = Number(date.slice(5, 7));
  const valid = /^\d{4}-\d{2}-\d{2}$/.test(date);
  const chooseCrop = (key: string) => {
    setCropKey(key);
    setDate(nextSowingDate(today, plan.catalogue.find((c) => c.key === key)));
  };
  const chooseField = (id: string) => {
    setFieldId(id);
    const f = plan.fields.find((x) => x.id === id);
    if (f) setAcres(String(f.acres));
  };
  const save = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      await setup('sowing', {
        field_id: fieldId, crop: cropKey, acres: acres.trim(), planned_sow_on: date,
        expected_t_per_acre: expected.trim() === '' ? undefined : expected.trim(),
      });
      return t('crops.plan.saved');
    }, t('crops.saveFailed'));
  };
  return (
    <Dialog title={t('crops.plan.add')} onClose={onClose}>
      <form onSubmit={save} noValidate>
        <SelectField label={t('crops.plan.field')} name="plan-field" value={fieldId} onValue={chooseField}
          options={plan.fields.map((f) => [f.id, `${f.name} (${t('crops.acres', { n: f.acres })})`])} />
        <SelectField label={t('crops.plan.crop')} name="plan-crop" value={cropKey} onValue={chooseCrop}
          options={plan.catalogue.map((c) => [c.key, c.name])}
          hint={crop ? t('crops.plan.steps', { season: crop.season, n: crop.steps + (field?.tenure === 'leased' ? 1 : 0) }) : undefined} />
        <TextField label={t('crops.plan.acres')} name="plan-acres" inputMode="decimal" value={acres} onValue={setAcres}
          hint={field ? t('crops.plan.atMost', { n: field.acres }) : undefined} />
        <TextField label={t('crops.plan.expected')} name="plan-expected" inputMode="decimal" value={expected}
          placeholder={crop ? String(crop.t_per_acre) : ''} onValue={setExpected} />
        <TextField label={t('crops.plan.date')} name="plan-date" type="date" value={date} onValue={setDate}
          hint={valid && crop ? `${t('crops.plan.season', { label: seasonLabel(date, crop) })} ${
            crop.sow.includes(month) ? t('crops.plan.inWindow') : t('crops.plan.window', { months: crop.sow.map(monthShort).join(', ') })}` : undefined} />
        <Note note={note} />
        <div class="actions">
          <button type="button" onClick={onClose}>{t('crops.cancel')}</button>
          <button type="submit" class="primary" disabled={busy || !valid}>{t('crops.plan.save')}</button>
        </div>
      </form>
    </Dialog>
  );
}
