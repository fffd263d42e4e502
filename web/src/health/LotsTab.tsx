import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { rupees } from '../finance/bookDates';
import { SelectField } from '../ui/Select';
import { Note, TextField, type NoteText } from '../ui/Field';
import { SortTable, type Column } from '../ui/SortTable';
import { managesHealth, seesMoney } from './access';
import { addLot, type HealthData, type Lot } from './healthApi';
import { lotAlertText, lotNotices } from './vaccineRules';

const EMPTY = { template_id: '', lot_number: '', expiry_date: '', quantity_on_hand: '', manufacturer: '', standard_dose: '', cost: '' };

// "Vaccine Inventory": add a lot (someone who manages Health), its alerts
// and the lot table.
export function LotsTab(props: { data: HealthData; today: string; onAdded: () => void }) {
  const [form, setForm] = useState(EMPTY);
  const [note, setNote] = useState<NoteText>(null);
  const set = (key: keyof typeof EMPTY) => (v: string) => setForm((f) => ({ ...f, [key]: v }));
  const names = new Map(props.data.templates.map((tp) => [tp.id, tp.name]));
  const submit = async (e: Event) => {
    e.preventDefault();
    const doses = Number(form.quantity_on_hand);
    if (!form.template_id || !form.lot_number.trim() || !form.expiry_date || form.quantity_on_hand.trim() === '' || !Number.isInteger(doses) || doses < 0)
      return setNote({ ok: false, text: t('vacc.lots.missing') });
    try {
      const body: Record<string, unknown> = { ...form, quantity_on_hand: doses };
      if (!seesMoney.value || form.cost.trim() === '') delete body.cost;
      await addLot(body);
      setNote({ ok: true, text: t('vacc.lots.added', { lot: form.lot_number.trim() }) });
      setForm(EMPTY);
      props.onAdded();
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('vacc.lots.failed')) });
    }
  };
  const columns: Column<Lot>[] = [
    { label: t('vacc.lots.vaccine'), value: (l) => names.get(l.template_id) ?? '—' },
    { label: t('vacc.lots.lot'), value: (l) => l.lot_number },
    { label: t('vacc.lots.manufacturer'), value: (l) => l.manufacturer },
    { label: t('vacc.lots.expiry'), value: (l) => l.expiry_date },
    { label: t('vacc.lots.onHand'), value: (l) => l.quantity_on_hand },
    { label: t('vacc.lots.alert'), value: (l) => lotAlertText(l, props.today) },
  ];
  if (seesMoney.value) columns.push({ label: t('treat.col.cost'), value: (l) => (typeof l.cost === 'number' ? rupees(l.cost) : null) });
  return (
    <div>
      {managesHealth.value && (
        <form class="card health-inline-form" onSubmit={submit} noValidate>
          <h3>{t('vacc.lots.add')}</h3>
          <SelectField label={t('vacc.lots.vaccineRequired')} name="template_id" value={form.template_id} blank options={props.data.templates.map((tp) => [tp.id, tp.name])} onValue={set('template_id')} />
          <TextField label={t('vacc.lots.lotRequired')} name="lot_number" maxLength={60} value={form.lot_number} onValue={set('lot_number')} />
          <TextField label={t('vacc.lots.expiryRequired')} name="expiry_date" type="date" value={form.expiry_date} onValue={set('expiry_date')} />
          <TextField label={t('vacc.lots.dosesRequired')} name="quantity_on_hand" type="number" min={0} value={form.quantity_on_hand} onValue={set('quantity_on_hand')} />
          <TextField label={t('vacc.lots.manufacturer')} name="manufacturer" maxLength={100} value={form.manufacturer} onValue={set('manufacturer')} />
          <TextField label={t('vacc.lots.standardDose')} name="standard_dose" maxLength={60} placeholder={t('vacc.lots.doseExample')} value={form.standard_dose} onValue={set('standard_dose')} />
          {seesMoney.value && <TextField label={t('vacc.lots.cost')} name="cost" inputMode="decimal" value={form.cost} onValue={set('cost')} />}
          <div class="actions">
            <button type="submit" class="primary">
              {t('vacc.lots.addButton')}
            </button>
          </div>
          <Note note={note} />
        </form>
      )}
      <ul class="alert-list">
        {lotNotices(props.data.lots, props.today).map((n) => (
          <li key={n.text} class={n.tone}>
            {n.text}
          </li>
        ))}
      </ul>
      <SortTable<Lot>
        label={t('vacc.tabs.inventory')}
        rows={props.data.lots}
        columns={columns}
        searchOf={(l) => l.lot_number}
        searchHint={t('vacc.lots.search')}
        csvName="vaccine-lots.csv"
        keyOf={(l) => l.id}
      />
    </div>
  );
}
