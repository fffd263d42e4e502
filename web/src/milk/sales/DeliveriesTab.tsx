import { useState } from 'preact/hooks';
import { rupees } from '../../finance/bookDates';
import { SelectField } from '../../ui/Select';
import { formatDay } from '../../ui/dates';
import { t } from '../../i18n/locale';
import { Card } from '../../shell/Page';
import { Note, TextField } from '../../ui/Field';
import { FormActions } from '../../ui/FormActions';
import { useSend } from '../../ui/useSend';
import { litresText } from '../format';
import { newKey, saveDelivery, undoSale, type Buyer, type Delivery, type Sales, type Shift } from './salesApi';
import {
  canSaveDelivery, cardInForce, deliveryMark, deliveryTotals, firstUnreadable, lactometerSnf, moneyOf, numberOf, previewRate, round2, sentMeasure, sentMoney,
} from './salesRules';

const SHIFTS: Shift[] = ['day', 'morning', 'evening'];

export function DeliveriesTab({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  return (
    <div class="sales-stack">
      <RecordDelivery sales={sales} buyer={buyer} onSaved={onSaved} />
      <DeliveryList sales={sales} buyer={buyer} onSaved={onSaved} />
    </div>
  );
}

function RecordDelivery({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  const [day, setDay] = useState(sales.today);
  const [shift, setShift] = useState<Shift>('day');
  const [litres, setLitres] = useState('');
  const [fat, setFat] = useState('');
  const [snf, setSnf] = useState('');
  const [lr, setLr] = useState('');
  const [useLr, setUseLr] = useState(false);
  const [rejected, setRejected] = useState('');
  const [reason, setReason] = useState('');
  const [rate, setRate] = useState('');
  // One request key per form: a repeated save of the same form is a replay.
  const [key, setKey] = useState(newKey);
  const { busy, note, send } = useSend(onSaved);

  const test = { fat: numberOf(fat), snf: useLr ? null : numberOf(snf), lr: useLr ? numberOf(lr) : null };
  const preview = previewRate(cardInForce(sales.terms, buyer.id, day), test, moneyOf(rate));
  const l = numberOf(litres);
  const r = numberOf(rejected);
  const unread = firstUnreadable([
    ['sales.delivery.litres', litres, 'quantity'],
    ['sales.delivery.fat', fat, 'quantity'],
    [useLr ? 'sales.delivery.lr' : 'sales.delivery.snf', useLr ? lr : snf, 'quantity'],
    ['sales.delivery.rejected', rejected, 'quantity'],
    ['sales.delivery.rate', rate, 'amount'],
  ]);
  const why = unread
    ? t(unread.key, { field: t(unread.field), n: unread.n })
    : canSaveDelivery(l, r, preview)
      ? null
      : !(l !== null && l > 0)
        ? t('sales.why.litres')
        : (r ?? 0) > l
          ? t('sales.why.rejected')
          : t('sales.why.rate');
  const worked = useLr && test.lr !== null && test.fat !== null ? lactometerSnf(test.lr, test.fat) : null;

  const save = async (e: Event) => {
    e.preventDefault();
    if (why) return;
    const ok = await send(async () => {
      const a = await saveDelivery({
        key, party_id: buyer.id, day, shift, litres: sentMeasure(litres) ?? '', fat: sentMeasure(fat),
        snf: useLr ? undefined : sentMeasure(snf), lr: useLr ? sentMeasure(lr) : undefined, rejected: sentMeasure(rejected),
        reject_reason: reason.trim() || undefined, rate: sentMoney(rate),
      });
      return t('sales.delivery.saved', { litres: litresText(l ?? 0), rate: a.rate });
    }, t('sales.delivery.notSaved'));
    if (ok) {
      setKey(newKey());
      setLitres('');
      setRejected('');
      setReason('');
    }
  };
  return (
    <Card title={t('sales.delivery.title')} description={t('sales.delivery.hint')}>
      <form class="sales-form" onSubmit={save}>
        <TextField label={t('sales.delivery.day')} type="date" value={day} max={sales.today} required onValue={setDay} />
        <SelectField label={t('sales.delivery.collection')} name="shift" value={shift}
          options={SHIFTS.map((s) => [s, t(`sales.shift.${s}`)])} onValue={(v) => setShift(v as Shift)} />
        <TextField label={t('sales.delivery.litres')} inputMode="decimal" value={litres} required onValue={setLitres} />
        <TextField label={t('sales.delivery.fat')} inputMode="decimal" value={fat} onValue={setFat} />
        {useLr ? (
          <div class="field">
            <TextField label={t('sales.delivery.lr')} inputMode="decimal" value={lr} onValue={setLr} />
            {worked !== null && <p class="muted">{t('sales.delivery.snfWorked')}{worked.toFixed(2)}{t('sales.delivery.snfFormula')}</p>}
            <button type="button" class="link" onClick={() => setUseLr(false)}>{t('sales.delivery.useSnf')}</button>
          </div>
        ) : (
          <div class="field">
            <TextField label={t('sales.delivery.snf')} inputMode="decimal" value={snf} onValue={setSnf} />
            <button type="button" class="link" onClick={() => setUseLr(true)}>{t('sales.delivery.useLr')}</button>
          </div>
        )}
        <TextField label={t('sales.delivery.rejected')} inputMode="decimal" value={rejected} onValue={setRejected} />
        <TextField label={t('sales.delivery.reason')} value={reason} maxLength={80} onValue={setReason} />
        <TextField label={t('sales.delivery.rate')} inputMode="decimal" value={rate} onValue={setRate} />
        <p class="sales-preview" aria-live="polite">
          {'rate' in preview ? (
            <>
              <strong>{t('sales.delivery.preview', { rate: preview.rate.toFixed(2) })}</strong>
              {preview.ts !== null && <span> · {t('sales.delivery.previewTs', { ts: preview.ts })}</span>}
              {preview.basis && <span> · {t(`sales.basis.${preview.basis}`)}</span>}
              {l !== null && l > 0 && <span> · {t('sales.delivery.value', { value: rupees(round2((l - (r ?? 0)) * preview.rate)) })}</span>}
            </>
          ) : (
            <span class="warning">{t(`sales.delivery.${preview.refusal}`)}</span>
          )}
        </p>
        <FormActions submit={t('sales.delivery.save')} why={why} busy={busy} />
        <Note note={note} />
      </form>
    </Card>
  );
}

function DeliveryList({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  const [asking, setAsking] = useState<Delivery | null>(null);
  const { busy, note, setNote, send } = useSend(onSaved);
  const mine = sales.deliveries.filter((d) => d.party_id === buyer.id);
  const totals = deliveryTotals(sales.deliveries, buyer.id);
  const undo = async (d: Delivery) => {
    await send(async () => (await undoSale('delivery', d.id), t('sales.delivery.undoneNote')), t('sales.delivery.notSaved'));
    setAsking(null);
  };
  const num = (v: number | null) => (v === null ? '' : String(v));
  return (
    <Card title={t('sales.delivery.list')}>
      <p class="muted">{t('sales.delivery.summary', { count: totals.count, litres: litresText(totals.litres), value: rupees(totals.value) })}</p>
      {mine.length === 0 ? (
        <p class="muted">{t('sales.delivery.none')}</p>
      ) : (
        <div class="table-wrap">
          <table class="sales-table">
            <thead>
              <tr>
                <th>{t('sales.delivery.day')}</th><th>{t('sales.delivery.litres')}</th><th>{t('sales.delivery.fat')}</th>
                <th>{t('sales.delivery.snf')}</th><th>{t('sales.delivery.tsCol')}</th><th>{t('sales.delivery.rejected')}</th>
                <th>{t('sales.delivery.rateCol')}</th><th>{t('sales.delivery.valueCol')}</th><th />
              </tr>
            </thead>
            <tbody>
              {mine.map((d) => {
                const mark = deliveryMark(d, sales.statements);
                return (
                  <tr key={d.id} class={d.undone ? 'struck' : ''}>
                    <td>{formatDay(d.day)}{d.shift !== 'day' && ` (${t(`sales.shift.${d.shift}`)})`}</td>
                    <td>{litresText(d.litres)}</td><td>{num(d.fat)}</td><td>{num(d.snf)}</td><td>{num(d.ts)}</td>
                    <td>{d.rejected ? litresText(d.rejected) : ''}</td><td>{d.rate.toFixed(2)}</td><td>{rupees(d.amount)}</td>
                    <td>
                      {mark === 'undo' ? (
                        <button type="button" disabled={busy} onClick={() => (setNote(null), setAsking(d))}>{t('sales.delivery.undo')}</button>
                      ) : (
                        <span class="muted">{t(`sales.delivery.${mark}`)}</span>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        </div>
      )}
      {asking && (
        <div role="alertdialog" aria-label={t('sales.delivery.undoTitle')} class="confirm">
          <p><strong>{t('sales.delivery.undoTitle')}</strong></p>
          <p>{t('sales.delivery.undoHint')}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(null)}>{t('sales.cancel')}</button>
            <button type="button" class="primary" disabled={busy} onClick={() => void undo(asking)}>{t('sales.delivery.undo')}</button>
          </div>
        </div>
      )}
      <Note note={note} />
    </Card>
  );
}
