import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Dialog } from '../herd/Dialog';
import { ErrorText } from '../ui/Field';
import { EntryFields } from './EntryFields';
import { canSave, entryBody, newEntry, partyKind, total, withChange, type EntryMode, type EntryState } from './entryRules';
import { addParty, getMilkDefaults, postEntry, type Party } from './financeApi';
import { financeDir, financeLang, ft } from './financeLang';
import { rs } from './money';

export interface EntryStart {
  mode: EntryMode;
  reason?: string;
  party?: string;
}

const TITLES: Record<EntryMode, string> = { milk: 'finance.milkSold', in: 'finance.moneyIn', out: 'finance.moneyOut' };

// One form for milk sold, money in or money out. Its key is made once when
// it opens, so saving it twice (a double click, a retry after a lost
// answer) posts once.
export function EntryForm({ start, parties, today, onClose, onSaved }: { start: EntryStart; parties: Party[]; today: string; onClose: () => void; onSaved: (text: string) => void }) {
  const [s, setS] = useState<EntryState>(() => newEntry(start.mode, crypto.randomUUID(), today, start));
  const [known, setKnown] = useState<Party[]>(parties);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const change = (c: Partial<EntryState>) => setS((cur) => withChange(cur, c));

  // Milk sold starts from the day's recorded milk and the buyer's last rate.
  const buyer = s.mode === 'milk' && s.party !== 'new' ? s.party : '';
  useEffect(() => {
    if (s.mode !== 'milk' || !s.date) return;
    let current = true;
    getMilkDefaults(s.date, buyer || undefined).then(
      (d) => {
        if (!current) return;
        setS((cur) => ({
          ...cur,
          litres: cur.litres.trim() === '' && d.litres > 0 ? String(d.litres) : cur.litres,
          rate: cur.rate.trim() === '' && d.rate !== null && d.rate > 0 ? String(d.rate) : cur.rate,
        }));
      },
      () => undefined, // Nothing to prefill from: the person types both.
    );
    return () => {
      current = false;
    };
  }, [s.mode, s.date, buyer]);

  const save = async () => {
    setBusy(true);
    setError(null);
    let partyId: string | null = s.party === '' ? null : s.party;
    try {
      if (s.party === 'new') {
        const kind = partyKind(s);
        let made: Party;
        try {
          made = await addParty(kind ?? 'other', s.newName.trim());
        } catch (e) {
          setError(messageOf(e, ft('finance.form.couldNotAdd')));
          return;
        }
        // The person stays chosen: saving again after a refusal uses them
        // and makes no second one.
        setKnown((k) => [...k, made]);
        setS((cur) => ({ ...cur, party: made.id, newName: '' }));
        partyId = made.id;
      }
      try {
        await postEntry(entryBody({ ...s, party: partyId ?? '' }, partyId));
      } catch (e) {
        setError(messageOf(e, ft('finance.form.couldNotSave')));
        return;
      }
      onSaved(ft('finance.form.saved', { what: ft(TITLES[s.mode]), amount: rs(total(s)) }));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog title={ft(TITLES[s.mode])} onClose={onClose}>
      <form
        class="entry-form finance"
        lang={financeLang.value}
        dir={financeDir()}
        onSubmit={(e) => {
          e.preventDefault();
          if (canSave(s, today) && !busy) void save();
        }}
      >
        <EntryFields s={s} parties={known} today={today} onChange={change} />
        <ErrorText text={error} />
        <div class="actions">
          <button type="button" onClick={onClose}>{ft('finance.cancel')}</button>
          <button type="submit" class="primary" disabled={!canSave(s, today) || busy}>{ft('finance.form.save')}</button>
        </div>
      </form>
    </Dialog>
  );
}
