import { useState } from 'preact/hooks';
import './books.css';
import { undoesEntries } from './access';
import { Dialog } from '../ui/Dialog';
import { Card } from '../shell/Page';
import { Note } from '../ui/Field';
import { useSend } from '../ui/useSend';
import { bookDate } from './bookDates';
import { canUndo, reverseEntry, type RecentEntry } from './booksApi';
import { ft } from './financeLang';
import { rs } from './money';
import { memoWords } from '../ui/memoWords';

function amountText(e: RecentEntry): string {
  return (e.direction === 'in' ? '+ ' : e.direction === 'out' ? '− ' : '') + rs(e.amount);
}

// The latest entries of the books; an entry is undone by a reversal after
// a confirmation, and both stay.
export function RecentCard({ entries, onUndone }: { entries: RecentEntry[]; onUndone: () => void }) {
  const [asking, setAsking] = useState<RecentEntry | null>(null);
  const { busy, note, setNote, send } = useSend(onUndone);
  const undo = async (e: RecentEntry) => {
    await send(async () => (await reverseEntry(e.id), ft('finance.recent.undone')), ft('finance.recent.undoFailed'));
    setAsking(null);
  };
  return (
    <Card title={ft('finance.recent.title')}>
      <Note note={note} />
      {entries.length === 0 ? (
        <p class="muted"><strong>{ft('finance.recent.none')}</strong> {ft('finance.recent.startWith')}</p>
      ) : (
        <ul class="entry-list">
          {entries.map((e) => {
            const memo = e.memo ? memoWords(e.memo, ft) : ft('finance.entry');
            const mark = e.reversed ? ft('finance.recent.undoneMark') : e.is_reversal ? ft('finance.recent.undoEntryMark') : '';
            return (
              <li key={e.id} class={e.reversed || e.is_reversal ? 'entry struck' : 'entry'}>
                <span class="entry-memo">{memo}</span>
                <span class="muted">{bookDate(e.date)}{mark}</span>
                <span class={`entry-amount ${e.direction}`}>{amountText(e)}</span>
                {canUndo(e) && undoesEntries.value ? (
                  <button type="button" aria-label={ft('finance.recent.undoLabel', { memo: e.memo ?? ft('finance.entryLower') })} disabled={busy}
                    onClick={() => (setNote(null), setAsking(e))}>{ft('finance.recent.undo')}</button>
                ) : <span />}
              </li>
            );
          })}
        </ul>
      )}
      {asking && (
        <Dialog title={ft('finance.recent.undoQuestion')} role="alertdialog" onClose={() => setAsking(null)}>
          <p>{ft('finance.recent.undoExplain', { memo: asking.memo ?? ft('finance.entry') })}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(null)}>{ft('finance.cancel')}</button>
            <button type="button" class="primary" disabled={busy} onClick={() => void undo(asking)}>{ft('finance.recent.undoEntry')}</button>
          </div>
        </Dialog>
      )}
    </Card>
  );
}
