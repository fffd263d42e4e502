import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { Note, TextField } from '../ui/Field';
import { useSend } from '../ui/useSend';
import { setup, type Field } from './cropsApi';

// Acres and kanal together: 8 kanal make an acre; two decimals kept.
export function acresOf(acres: string, kanal: string): number {
  const a = Number(acres.trim() || '0');
  const k = Number(kanal.trim() || '0');
  if (!Number.isFinite(a) || !Number.isFinite(k)) return NaN;
  return Math.round((a + k / 8) * 100) / 100;
}

export function FieldForm({ field, money, onSaved, onClose }: { field?: Field; money: boolean; onSaved: () => void; onClose: () => void }) {
  const [name, setName] = useState(field?.name ?? '');
  const [acres, setAcres] = useState(field ? String(field.acres) : '');
  const [kanal, setKanal] = useState('');
  const [tenure, setTenure] = useState<string>(field?.tenure ?? 'owned');
  const [rent, setRent] = useState(field?.rent_per_acre_year != null ? String(field.rent_per_acre_year) : '');
  const [water, setWater] = useState(field?.water ?? 'canal');
  const { busy, note, send } = useSend(onSaved);
  const total = acresOf(acres, kanal);
  const save = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      await setup('field', {
        id: field?.id, name: name.trim(), acres: total, tenure, water,
        rent_per_acre_year: rent.trim() === '' ? null : rent.trim(),
      });
      return t('crops.field.saved');
    }, t('crops.saveFailed'));
  };
  return (
    <Dialog title={field ? t('crops.field.change', { name: field.name }) : t('crops.field.add')} onClose={onClose}>
      <form onSubmit={save} noValidate>
        <TextField label={t('crops.field.name')} name="field-name" value={name} maxLength={60} onValue={setName} autoFocus />
        <TextField label={t('crops.field.acres')} name="field-acres" inputMode="decimal" value={acres} onValue={setAcres} />
        <TextField label={t('crops.field.kanal')} name="field-kanal" inputMode="decimal" value={kanal} onValue={setKanal}
          hint={Number.isFinite(total) ? t('crops.field.total', { acres: total }) : undefined} />
        <SelectField label={t('crops.field.land')} name="field-tenure" value={tenure}
          options={[['owned', t('crops.field.owned')], ['leased', t('crops.field.leased')]]} onValue={setTenure} />
        {money && (
          <TextField label={t(tenure === 'leased' ? 'crops.field.rentLeased' : 'crops.field.rentOwned')} name="field-rent"
            inputMode="decimal" value={rent} onValue={setRent}
            hint={t(tenure === 'leased' ? 'crops.field.rentLeasedHint' : 'crops.field.rentOwnedHint')} />
        )}
        <SelectField label={t('crops.field.water')} name="field-water" value={water}
          options={(['canal', 'tubewell', 'both', 'other'] as const).map((w) => [w, t(`crops.water.${w}`)])} onValue={setWater} />
        <Note note={note} />
        <div class="actions">
          <button type="button" onClick={onClose}>{t('crops.cancel')}</button>
          <button type="submit" class="primary" disabled={busy}>{t('crops.field.save')}</button>
        </div>
      </form>
    </Dialog>
  );
}
