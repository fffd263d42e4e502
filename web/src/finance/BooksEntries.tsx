import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Note } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { useSend } from '../ui/useSend';
import { bookDate, rupees } from './bookDates';
import { canUndo, getRecent, reverseEntry, type RecentEntry } from './booksApi';
import { memoWords } from '../ui/memoWords';

function amountText(e: RecentEntry): string {
  const sign = e.direction === 'in' ? '+ ' : e.direction === 'out' ? '− ' : '';
  return sign + rupees(e.amount);
}

function stateText(e: RecentEntry): string {
  if (e.reversed) return t('books.undoneMark');
  if (e.is_reversal) return t('books.undoEntryMark');
  return '';
}

// The latest entries, each undone by a reversal after a confirmation; both
// entries stay in the books.
export function EntriesCard({ version, onUndone }: { version: number; onUndone: () => void }) {
  const { loaded, reload } = useLoad(getRecent, t('books.financeFailed'), [version]);
  const [asking, setAsking] = useState<RecentEntry | null>(null);
  const { busy, note, setNote, send } = useSend(() => {
    reload();
    onUndone();
  });
  const entries = loaded.state === 'loaded' ? loaded.value : null;
  const undo = async (e: RecentEntry) => {
    await send(async () => (await reverseEntry(e.id), t('books.entryUndone')), t('books.undoFailed'));
    setAsking(null);
  };
  return (
    <Card title={t('books.recentEntries')}>
      {loaded.state === 'failed' && <p class="error">{loaded.message}</p>}
      {entries !== null && entries.length === 0 && (
        <p class="muted"><strong>{t('books.noEntries')}</strong> {t('books.startWith')}</p>
      )}
      {entries !== null && entries.length > 0 && (
        <ul class="entry-list">
          {entries.map((e) => {
            const memo = e.memo ? memoWords(e.memo, t) : t('books.entry');
            const struck = e.reversed || e.is_reversal;
            return (
              <li key={e.id} class={struck ? 'entry struck' : 'entry'}>
                <span class="entry-memo">{memo}</span>
                <span class="muted">{bookDate(e.date)}{stateText(e)}</span>
                <span class={`entry-amount ${e.direction}`}>{amountText(e)}</span>
                {canUndo(e) && (
                  <button type="button" aria-label={t('books.undoLabel', { memo: e.memo ?? t('books.entryLower') })} disabled={busy}
                    onClick={() => (setNote(null), setAsking(e))}>{t('books.undo')}</button>
                )}
              </li>
            );
          })}
        </ul>
      )}
      {asking && (
        <div role="alertdialog" aria-label={t('books.undoQuestion')} class="confirm">
          <p><strong>{t('books.undoQuestion')}</strong></p>
          <p>{t('books.undoExplain', { memo: asking.memo ?? t('books.entry') })}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(null)}>{t('books.cancel')}</button>
            <button type="button" class="primary" disabled={busy} onClick={() => void undo(asking)}>{t('books.undoEntry')}</button>
          </div>
        </div>
      )}
      <Note note={note} />
    </Card>
  );
}
