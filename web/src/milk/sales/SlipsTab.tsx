import { useState } from 'preact/hooks';
import { rupees } from '../../finance/bookDates';
import { SelectField } from '../../ui/Select';
import { t } from '../../i18n/locale';
import { Card } from '../../shell/Page';
import { Note, TextField } from '../../ui/Field';
import { FormActions } from '../../ui/FormActions';
import { useSend } from '../../ui/useSend';
import { litresText } from '../format';
import { newKey, saveSlip, type Buyer, type LineType, type Sales, type SlipDraft } from './salesApi';
import {
  cardInForce, DEDUCTIONS, firstUnreadable, INCENTIVES, moneyOf, nextSlipPeriod, numberOf, receivedDifference, sentMeasure, sentMoney, slipSum,
} from './salesRules';
import { ReadSlip } from './ReadSlip';
import { SlipList } from './SlipList';

type Place = 'bank' | 'cash' | 'wallet';
interface LineForm {
  type: LineType;
  label: string;
  amount: string;
  from: string;
  to: string;
}

export function SlipsTab({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  return (
    <div class="sales-stack">
      <EnterSlip key={buyer.id} sales={sales} buyer={buyer} onSaved={onSaved} />
      <SlipList sales={sales} buyer={buyer} onSaved={onSaved} />
    </div>
  );
}

function EnterSlip({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  const cycle = cardInForce(sales.terms, buyer.id, sales.today)?.cycle ?? null;
  const first = nextSlipPeriod(sales.statements, buyer.id, cycle, sales.today);
  const [from, setFrom] = useState(first.from);
  const [to, setTo] = useState(first.to);
  const [slipDate, setSlipDate] = useState(sales.today);
  const [ref, setRef] = useState('');
  const [litres, setLitres] = useState('');
  const [amount, setAmount] = useState('');
  const [lines, setLines] = useState<LineForm[]>([]);
  const [received, setReceived] = useState('');
  const [place, setPlace] = useState<Place>('bank');
  const [key, setKey] = useState(newKey);
  const { busy, note, setNote, send } = useSend(onSaved);

  const ours = sales.deliveries.filter((d) => d.party_id === buyer.id && !d.undone && from <= d.day && d.day <= to);
  const ourLitres = ours.reduce((s, d) => s + Math.round(d.litres * 100) - Math.round((d.rejected ?? 0) * 100), 0) / 100;
  const ourValue = ours.reduce((s, d) => s + Math.round(d.amount * 100), 0) / 100;
  const milk = moneyOf(amount) ?? 0;
  const got = moneyOf(received) ?? 0;
  const sum = slipSum(milk, lines.map((l) => ({ type: l.type, amount: moneyOf(l.amount) ?? 0 })));
  const diff = receivedDifference(got, sum.total);
  const slipLitres = numberOf(litres);
  const unread = firstUnreadable([
    ['sales.slip.litres', litres, 'quantity'],
    ['sales.slip.amount', amount, 'amount'],
    ...lines.map((l): [string, string, 'amount'] => ['sales.slip.lineAmount', l.amount, 'amount']),
    ['sales.slip.received', received, 'amount'],
  ]);
  const why = unread
    ? t(unread.key, { field: t(unread.field), n: unread.n })
    : !(milk > 0)
      ? t('sales.why.slipAmount')
      : lines.length === 0 && !(got > 0)
        ? t('sales.why.slipNothing')
        : null;

  const setLine = (i: number, patch: Partial<LineForm>) => setLines(lines.map((l, k) => (k === i ? { ...l, ...patch } : l)));
  const fill = (d: SlipDraft) => {
    if (d.period_from) setFrom(d.period_from);
    if (d.period_to) setTo(d.period_to);
    if (d.slip_date) setSlipDate(d.slip_date);
    if (d.slip_ref) setRef(d.slip_ref);
    if (d.litres !== null) setLitres(String(d.litres));
    if (d.milk_amount !== null) setAmount(String(d.milk_amount));
    if (d.net_paid !== null) setReceived(String(d.net_paid));
    setLines(d.lines.map((l) => ({ type: l.type, label: l.label, amount: String(l.amount), from: l.for_from ?? d.period_from ?? from, to: l.for_to ?? d.period_to ?? to })));
  };
  const save = async (e: Event) => {
    e.preventDefault();
    const ok = await send(async () => {
      await saveSlip({
        key, party_id: buyer.id, period_from: from, period_to: to, slip_date: slipDate, slip_ref: ref.trim() || undefined,
        buyer_litres: sentMeasure(litres), buyer_amount: sentMoney(amount) ?? '',
        lines: lines.map((l) => ({ type: l.type, label: l.label.trim(), amount: sentMoney(l.amount) ?? '', relates_from: l.from, relates_to: l.to })),
        received: sentMoney(received), received_into: got > 0 ? place : undefined,
      });
      return t('sales.slip.saved');
    }, t('sales.slip.notSaved'));
    if (ok) {
      setKey(newKey());
      setRef('');
      setLitres('');
      setAmount('');
      setLines([]);
      setReceived('');
    }
  };
  const types: [string, string][] = [...INCENTIVES, ...DEDUCTIONS].map((ty) => [ty, t(`sales.line.${ty}`)]);
  return (
    <Card title={t('sales.slip.title')}>
      <ReadSlip buyer={buyer} onDraft={(d) => (setNote(null), fill(d))} />
      <form class="sales-form" onSubmit={save}>
        <TextField label={t('sales.slip.from')} type="date" value={from} max={to} required onValue={setFrom} />
        <TextField label={t('sales.slip.to')} type="date" value={to} min={from} max={sales.today} required onValue={setTo} />
        <TextField label={t('sales.slip.date')} type="date" value={slipDate} max={sales.today} required onValue={setSlipDate} />
        <TextField label={t('sales.slip.ref')} value={ref} maxLength={40} onValue={setRef} />
        <TextField label={t('sales.slip.litres')} inputMode="decimal" value={litres} onValue={setLitres} />
        <TextField label={t('sales.slip.amount')} inputMode="decimal" value={amount} required onValue={setAmount} />
        <div class="sales-wide muted">
          <p>{t('sales.slip.ours', { litres: litresText(ourLitres), value: rupees(ourValue) })}</p>
          {slipLitres !== null && <p>{t('sales.slip.litresDiff', { litres: litresText(slipLitres - ourLitres) })}</p>}
          {milk > 0 && <p>{t('sales.slip.priceDiff', { value: rupees(milk - ourValue) })}</p>}
        </div>
        <fieldset class="sales-wide sales-lines">
          <legend>{t('sales.slip.lines')}</legend>
          {lines.map((l, i) => (
            <div class="sales-line" key={i}>
              <SelectField label={t('sales.slip.type')} name={`type-${i}`} value={l.type} options={types} onValue={(v) => setLine(i, { type: v as LineType })} />
              <TextField label={t('sales.slip.details')} value={l.label} maxLength={80} onValue={(v) => setLine(i, { label: v })} />
              <TextField label={t('sales.slip.lineAmount')} inputMode="decimal" value={l.amount} onValue={(v) => setLine(i, { amount: v })} />
              <TextField label={t('sales.slip.lineFrom')} type="date" value={l.from} onValue={(v) => setLine(i, { from: v })} />
              <TextField label={t('sales.slip.lineTo')} type="date" value={l.to} onValue={(v) => setLine(i, { to: v })} />
              <button type="button" onClick={() => setLines(lines.filter((_, k) => k !== i))}>{t('sales.slip.removeLine')}</button>
            </div>
          ))}
          <button type="button" onClick={() => setLines([...lines, { type: 'volume_bonus', label: '', amount: '', from, to }])}>
            {t('sales.slip.addLine')}
          </button>
        </fieldset>
        <TextField label={t('sales.slip.received')} inputMode="decimal" value={received} onValue={setReceived} />
        <SelectField label={t('sales.slip.receivedIn')} name="received_into" value={place}
          options={(['bank', 'cash', 'wallet'] as Place[]).map((p) => [p, t(`sales.slip.${p}`)])} onValue={(v) => setPlace(v as Place)} />
        <p class="sales-wide sales-preview" aria-live="polite">
          {t('sales.slip.shouldPay', { milk: rupees(sum.milk), incentives: rupees(sum.incentives), deductions: rupees(sum.deductions), total: rupees(sum.total) })}
          {diff && <span class="warning"> {t(diff.kind === 'receivable' ? 'sales.slip.staysReceivable' : 'sales.slip.advance', { amount: rupees(diff.amount) })}</span>}
        </p>
        <div class="sales-wide">
          <FormActions submit={t('sales.slip.save')} why={why} busy={busy} />
        </div>
        <Note note={note} />
      </form>
    </Card>
  );
}
