import { Dialog } from '../ui/Dialog';
import { Loading } from '../shell/Page';
import { useLoad } from '../ui/useLoad';
import { bookDate } from './bookDates';
import type { EntryStart } from './EntryForm';
import { getParty, type Party } from './financeApi';
import { ft } from './financeLang';
import { balanceText, rs } from './money';
import { popupActions } from './entryRules';
import { recordsMoney } from './access';
import { memoWords } from '../ui/memoWords';

// A person from the People list: their balance, the entries a person of
// their kind usually needs, and their statement newest first.
export function PartyPopup({ party, onClose, onEntry }: { party: Party; onClose: () => void; onEntry: (start: EntryStart) => void }) {
  const { loaded } = useLoad(() => getParty(party.id), '', [party.id]);
  const account = loaded.state === 'loaded' ? loaded.value : null;
  const balance = account ? account.party.balance : party.balance;
  const b = balanceText(balance);
  const rows = account ? [...account.statement].reverse() : [];
  return (
    <Dialog title={party.name} onClose={onClose}>
      <p class={`amount ${b.tone}`}>{b.text}</p>
      <div class="actions popup-actions">
        {recordsMoney.value && popupActions(party.kind).map((a) => (
          <button type="button" key={a.label} onClick={() => onEntry({ mode: a.mode, reason: a.reason, party: party.id })}>{ft(a.label)}</button>
        ))}
      </div>
      <p><a href={`#/finance/parties/${encodeURIComponent(party.id)}`} onClick={onClose}>{ft('finance.popup.fullStatement')}</a></p>
      {loaded.state === 'loading' && <Loading />}
      {loaded.state !== 'loading' && rows.length === 0 && <p class="muted">{ft('finance.noEntriesDot')}</p>}
      {rows.length > 0 && (
        <ul class="entry-list popup-statement">
          {rows.map((r) => (
            <li key={r.entry_id} class="entry">
              <span class="entry-memo">{r.memo ? memoWords(r.memo, ft) : ft('finance.entry')}</span>
              <span class="muted">{bookDate(r.date)}</span>
              <span class={`entry-amount ${r.change > 0 ? 'in' : 'out'}`}>{`${r.change > 0 ? '+' : '−'} ${rs(Math.abs(r.change))}`}</span>
              <span class="muted amount">{balanceText(r.balance).text}</span>
            </li>
          ))}
        </ul>
      )}
      <div class="actions">
        <button type="button" onClick={onClose}>{ft('finance.close')}</button>
      </div>
    </Dialog>
  );
}
