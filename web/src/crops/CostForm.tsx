import { monthName } from '../ui/dates';
import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { Note, TextField } from '../ui/Field';
import { FormActions } from '../ui/FormActions';
import { problemKey, readAmount, readQuantity, valueOf } from '../ui/typedNumber';
import { useSend } from '../ui/useSend';
import { CATEGORIES, GUIDE_RATES, ITEMS, UNITS, unitOfItem } from './catalogue';
import { addParty, newKey, recordCrop, type SowingPage, type Step } from './cropsApi';
import { categoryText, dayText, unitText } from './format';
import { rupees, suggestedRent } from './rules';

const LUMP = 'lump sum';

type Typed = readonly [label: string, read: ReturnType<typeof readAmount>, kind: 'amount' | 'quantity'];

// Why a cost cannot be saved yet, in words, or null.
function costWhy(lump: boolean, item: string, typed: readonly Typed[], total: number, unit: string): string | null {
  if (item.trim() === '') return t('crops.why.item');
  for (const [label, read, kind] of typed)
    if (read.kind === 'bad') return t(problemKey(read.problem, kind), { field: t(label, { unit: unitText(unit) }), n: kind === 'amount' ? 2 : 3 });
  return total > 0 ? null : t(lump ? 'crops.why.amount' : 'crops.why.qtyRate');
}

// The hint under the rate: what the farm last paid, else the guide rate.
// "Jul 2026", "Kharif 2026" or "2023-24": when a guide rate was seen.
function asOfText(asOf: string): string {
  const [word, year] = asOf.split(' ');
  if (year === undefined) return asOf;
  if (word === 'Kharif') return t('crops.season.kharif', { year });
  const month = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'].indexOf(word ?? '') + 1;
  return month > 0 ? `${monthName(month)} ${year}` : asOf;
}

export function rateHint(page: Pick<SowingPage, 'lastRates'>, item: string, unit: string): { rate: number; text: string } | null {
  const name = item.trim().toLowerCase();
  if (!name || unit === LUMP) return null;
  const last = page.lastRates.find((r) => r.item.toLowerCase() === name && r.unit === unit);
  if (last) return { rate: last.rate, text: t('crops.cost.lastPaid', { rate: rupees(last.rate), date: dayText(last.date) }) };
  const guide = GUIDE_RATES.find((g) => g.item.toLowerCase() === name && g.unit === unit);
  if (guide) return { rate: guide.rate, text: t('crops.cost.guide', { rate: rupees(guide.rate), source: t(`crops.source.${guide.source}`), asOf: asOfText(guide.asOf) }) };
  return null;
}

export function CostForm({ page, step, today, onSaved, onClose }: {
  page: SowingPage; step?: Step; today: string; onSaved: () => void; onClose: () => void;
}) {
  const s = page.sowing;
  const isRent = step?.kind === 'land_rent' && s.tenure === 'leased' && (s.rent_per_acre_year ?? 0) > 0;
  const rent = isRent
    ? suggestedRent(s.rent_per_acre_year!, s.acres, s.sown_on ?? s.planned_sow_on, s.ended_on ?? s.planned_harvest_on ?? s.sown_on ?? s.planned_sow_on)
    : null;
  const [key] = useState(newKey);
  const [category, setCategory] = useState(step && step.kind !== 'cut' ? step.kind : 'land_prep');
  const [item, setItem] = useState(step && step.kind !== 'cut' ? '' : '');
  const [qty, setQty] = useState('');
  const [unit, setUnit] = useState(isRent ? LUMP : 'acre');
  const [rate, setRate] = useState('');
  const [amount, setAmount] = useState(rent !== null ? String(rent) : '');
  const [paid, setPaid] = useState('cash');
  const [partyId, setPartyId] = useState('');
  const [newParty, setNewParty] = useState('');
  const [note, setNoteText] = useState('');
  const [date, setDate] = useState(today);
  const { busy, note: sent, send } = useSend(onSaved);
  const lump = unit === LUMP;
  // Numbers read by the rule every money field shares: Rs 25,000 is 25000.
  const typedQty = readQuantity(qty, 3);
  const typedRate = readAmount(rate);
  const typedAmount = readAmount(amount);
  const total = lump ? valueOf(typedAmount) : Math.round(valueOf(typedQty) * valueOf(typedRate) * 100) / 100;
  const why = costWhy(lump, item, [
    ...(lump ? ([['crops.cost.amount', typedAmount, 'amount']] as const) : []),
    ...(lump ? [] : ([['crops.cost.qty', typedQty, 'quantity'], ['crops.cost.rate', typedRate, 'amount']] as const)),
  ], total, unit);
  const hint = rateHint(page, item, unit);
  const chooseItem = (v: string) => {
    setItem(v);
    const u = unitOfItem(v);
    if (u) setUnit(u);
  };
  const save = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      let party = partyId || undefined;
      if (!party && newParty.trim() !== '') party = (await addParty('supplier', newParty.trim())).party.id;
      const r = await recordCrop<{ direct?: boolean }>('cost', key, {
        sowing_id: s.id, step_id: step?.id, date, category, item: item.trim(),
        quantity: lump || typedQty.kind !== 'ok' ? undefined : typedQty.text, unit: lump ? undefined : unit,
        rate: lump || typedRate.kind !== 'ok' ? undefined : typedRate.text,
        amount: total, paid, party_id: party, note: note.trim() || undefined,
      });
      return r.direct ? t('crops.cost.savedDirect') : t('crops.cost.saved');
    }, t('crops.saveFailed'));
  };
  const listId = `items-${category}`;
  return (
    <Dialog title={step ? step.label : t('crops.cost.add')} onClose={onClose}>
      <form onSubmit={save} noValidate>
        {(s.status === 'finished' || s.status === 'abandoned') && <p class="warning">{t('crops.cost.finished')}</p>}
        <SelectField label={t('crops.cost.category')} name="cost-category" value={category} onValue={setCategory}
          options={CATEGORIES.map((c) => [c, categoryText(c)])} />
        <TextField label={t('crops.cost.item')} name="cost-item" list={listId} value={item} maxLength={80} onValue={chooseItem} />
        <datalist id={listId}>{(ITEMS[category] ?? []).map((i) => <option key={i} value={i} />)}</datalist>
        <SelectField label={t('crops.cost.unit')} name="cost-unit" value={unit} onValue={setUnit}
          options={UNITS.map((u) => [u, u === LUMP ? t('crops.cost.lump') : t('crops.cost.per', { unit: unitText(u) })])} />
        {lump ? (
          <TextField label={t('crops.cost.amount')} name="cost-amount" inputMode="decimal" value={amount} onValue={setAmount}
            hint={rent !== null ? t('crops.cost.rent', { amount: rupees(rent), acres: s.acres }) : undefined} />
        ) : (
          <>
            <TextField label={t('crops.cost.qty')} name="cost-qty" inputMode="decimal" value={qty} onValue={setQty} />
            <TextField label={t('crops.cost.rate', { unit: unitText(unit) })} name="cost-rate" inputMode="decimal" value={rate} onValue={setRate} />
            {hint && (
              <button type="button" class="link-button" onClick={() => setRate(String(hint.rate))}>{hint.text}</button>
            )}
            <p class="muted">{t('crops.cost.total', { amount: Number.isFinite(total) ? rupees(total) : '—' })}</p>
          </>
        )}
        <SelectField label={t('crops.cost.paid')} name="cost-paid" value={paid} onValue={setPaid}
          options={[['cash', t('crops.paid.cash')], ['bank', t('crops.paid.bank')], ['wallet', t('crops.paid.wallet')], ['credit', t('crops.paid.credit')]]} />
        <SelectField label={t('crops.cost.supplier')} name="cost-supplier" value={partyId} onValue={setPartyId} blank
          options={page.suppliers.map((p) => [p.id, p.name])} />
        {!partyId && (
          <TextField label={t('crops.cost.newSupplier')} name="cost-new-supplier" value={newParty} maxLength={80} onValue={setNewParty} />
        )}
        <TextField label={t('crops.note')} name="cost-note" value={note} maxLength={200} onValue={setNoteText} />
        <TextField label={t('crops.date')} name="cost-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={sent} />
        <FormActions cancel={t('crops.cancel')} onCancel={onClose} submit={t('crops.cost.save')} why={why} busy={busy} />
      </form>
    </Dialog>
  );
}
