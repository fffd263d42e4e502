import { useState } from 'preact/hooks';
import { rupees } from '../../finance/bookDates';
import { t } from '../../i18n/locale';
import { Card } from '../../shell/Page';
import { Note } from '../../ui/Field';
import { useSend } from '../../ui/useSend';
import { litresText } from '../format';
import { undoSale, type Buyer, type Sales, type Slip } from './salesApi';
import { formatDay } from '../../ui/dates';

export function SlipList({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  const [asking, setAsking] = useState<Slip | null>(null);
  const { busy, note, setNote, send } = useSend(onSaved);
  const mine = sales.statements.filter((s) => s.party_id === buyer.id);
  const undo = async (s: Slip) => {
    await send(async () => (await undoSale('statement', s.id), t('sales.slip.undoneNote')), t('sales.slip.notSaved'));
    setAsking(null);
  };
  return (
    <Card title={t('sales.slip.list')}>
      {mine.length === 0 && <p class="muted">{t('sales.slip.none')}</p>}
      <ul class="slip-list">
        {mine.map((s) => (
          <li key={s.id} class={s.undone ? 'struck' : ''}>
            <p>
              <strong>{t('sales.slip.period', { from: s.period_from, to: s.period_to })}</strong>
              {' · '}
              {t('sales.slip.refDate', { ref: s.slip_ref ?? '—', date: formatDay(s.slip_date, { year: true }) })}
            </p>
            <p>{t('sales.slip.milkOnSlip', { litres: s.buyer_litres === null ? '—' : litresText(s.buyer_litres), value: rupees(s.buyer_amount) })}</p>
            <p class="muted">{t('sales.slip.estimate', { litres: litresText(s.our_litres), value: rupees(s.our_amount) })}</p>
            {s.lines.length > 0 && (
              <ul>
                {s.lines.map((l) => (
                  <li key={l.line_no}>
                    {t(`sales.line.${l.type}`)}{l.label && ` — ${l.label}`}: {l.kind === 'deduction' ? '− ' : '+ '}{rupees(l.amount)}
                  </li>
                ))}
              </ul>
            )}
            <p>{t('sales.slip.receivedText', { value: rupees(s.received) })}</p>
            {s.undone ? (
              <span class="muted">{t('sales.slip.undone')}</span>
            ) : (
              <button type="button" disabled={busy} onClick={() => (setNote(null), setAsking(s))}>{t('sales.slip.undo')}</button>
            )}
          </li>
        ))}
      </ul>
      {asking && (
        <div role="alertdialog" aria-label={t('sales.slip.undoTitle')} class="confirm">
          <p><strong>{t('sales.slip.undoTitle')}</strong></p>
          <p>{t('sales.slip.undoHint')}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(null)}>{t('sales.cancel')}</button>
            <button type="button" class="primary" disabled={busy} onClick={() => void undo(asking)}>{t('sales.slip.undo')}</button>
          </div>
        </div>
      )}
      <Note note={note} />
    </Card>
  );
}
