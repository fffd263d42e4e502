import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Note, type NoteText } from '../ui/Field';
import { bookDate, rupees } from './bookDates';
import { canUndo, getRecent, reverseEntry, type RecentEntry } from './booksApi';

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
  const [entries, setEntries] = useState<RecentEntry[] | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [asking, setAsking] = useState<RecentEntry | null>(null);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);
  const load = () =>
    getRecent().then(
      (r) => (setEntries(r), setLoadError(null)),
      (e: unknown) => setLoadError(messageOf(e, t('books.financeFailed'))),
    );
  useEffect(() => {
    void load();
  }, [version]);
  const undo = async (e: RecentEntry) => {
    setBusy(true);
    setNote(null);
    try {
      await reverseEntry(e.id);
      setAsking(null);
      setNote({ ok: true, text: t('books.entryUndone') });
      await load();
      onUndone();
    } catch (err) {
      setAsking(null);
      setNote({ ok: false, text: messageOf(err, t('books.undoFailed')) });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Card title={t('books.recentEntries')}>
      {loadError && <p class="error">{loadError}</p>}
      {entries !== null && entries.length === 0 && (
        <p class="muted"><strong>{t('books.noEntries')}</strong> {t('books.startWith')}</p>
      )}
      {entries !== null && entries.length > 0 && (
        <ul class="entry-list">
          {entries.map((e) => {
            const memo = e.memo ?? t('books.entry');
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
