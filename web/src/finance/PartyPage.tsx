import { useEffect, useState } from 'preact/hooks';
import { openOutside } from '../host/outsideLinks';
import { hostBridge } from '../host/bridge';
import { Loading } from '../shell/Page';
import { farm } from '../shell/startup';
import { farmToday } from '../ui/farmToday';
import { Note, TextField } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { useSend } from '../ui/useSend';
import { bookDate } from './bookDates';
import { getParty, savePhone, type PartyAccount } from './financeApi';
import { ft } from './financeLang';
import { BackLink, FinanceFrame, FinanceHeader } from './FinanceFrame';
import { balanceText, grouped } from './money';
import { addedOrPaid, balanceDirection } from './statementRules';
import { statementText, waNumber, whatsappLink } from './whatsapp';
import { memoWords } from '../ui/memoWords';

// A person's account: the balance, the statement, and the statement's text
// to send on WhatsApp or print.
export function PartyPage({ id }: { id: string }) {
  const today = farmToday(farm.value?.timezone);
  const { loaded, reload } = useLoad(() => getParty(id), ft('finance.party.couldNotLoad'), [id]);
  if (loaded.state === 'loading') return <FinanceFrame><BackLink /><Loading /></FinanceFrame>;
  if (loaded.state === 'failed')
    return (
      <FinanceFrame>
        <BackLink />
        <FinanceHeader title={ft('finance.party.account')} />
        <p class="error" role="alert">{loaded.message}</p>
      </FinanceFrame>
    );
  return <Account account={loaded.value} today={today} onSaved={reload} />;
}

// Opens the chat in the person's browser: through the desktop program when
// it runs there (it only opens wa.me), else in a new window.
function share(url: string) {
  if (hostBridge()) openOutside(url);
  else window.open(url, '_blank', 'noopener');
}

function Account({ account: a, today, onSaved }: { account: PartyAccount; today: string; onSaved: () => void }) {
  const b = balanceText(a.party.balance);
  const text = statementText(a.farmName, a.party.name, today, a.statement, a.party.balance);
  return (
    <FinanceFrame class="party-page">
      <BackLink />
      <FinanceHeader
        title={a.party.name}
        sub={ft('finance.party.asAt', { farm: a.farmName, date: bookDate(today, true) })}
        actions={
          <>
            <button type="button" class="primary" onClick={() => share(whatsappLink(a.party.phone, text))}>{ft('finance.party.whatsapp')}</button>
            <button type="button" onClick={() => window.print()}>{ft('finance.print')}</button>
          </>
        }
      />
      <p class={`big-amount amount ${b.tone}`}>{b.text}</p>
      <PhoneBox id={a.party.id} phone={a.party.phone} onSaved={onSaved} />
      <section class="card">
        <h2 class="card-title">{ft('finance.party.entries')}</h2>
        {a.statement.length === 0 ? (
          <p class="muted">{ft('finance.noEntriesDot')}</p>
        ) : (
          <table class="statement-table">
            <thead>
              <tr>
                <th scope="col">{ft('finance.col.date')}</th>
                <th scope="col">{ft('finance.col.details')}</th>
                <th scope="col" class="num">{ft('finance.col.added')}</th>
                <th scope="col" class="num">{ft('finance.col.paid')}</th>
                <th scope="col" class="num">{ft('finance.col.balance')}</th>
              </tr>
            </thead>
            <tbody>
              {a.statement.map((r) => {
                const c = addedOrPaid(r, a.party.balance);
                return (
                  <tr key={r.entry_id}>
                    <td>{bookDate(r.date, true)}</td>
                    <td>{r.memo ? memoWords(r.memo, ft) : ft('finance.entry')}</td>
                    <td class="num">{c.added === null ? '' : grouped(c.added)}</td>
                    <td class="num">{c.paid === null ? '' : grouped(c.paid)}</td>
                    <td class="num">
                      {grouped(Math.abs(r.balance))} <span class="direction">{ft(`finance.party.direction.${balanceDirection(a.party.kind, r.balance)}`)}</span>
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
        )}
      </section>
      <details class="no-print wa-text">
        <summary>{ft('finance.party.messageText')}</summary>
        <pre data-testid="whatsapp-text">{text}</pre>
      </details>
    </FinanceFrame>
  );
}

function PhoneBox({ id, phone, onSaved }: { id: string; phone: string | null; onSaved: () => void }) {
  const [typed, setTyped] = useState(phone ?? '');
  useEffect(() => setTyped(phone ?? ''), [phone]);
  const { busy, note, send } = useSend(onSaved);
  const invalid = typed.trim() !== '' && waNumber(typed) === null;
  const changed = typed.trim() !== (phone ?? '');
  return (
    <form class="phone-box no-print" onSubmit={(e) => {
      e.preventDefault();
      void send(async () => (await savePhone(id, typed.trim() === '' ? null : typed.trim()), ft('finance.party.phoneSaved')), ft('finance.party.phoneFailed'));
    }}>
      <TextField label={ft('finance.party.phone')} type="tel" placeholder="0300 1234567" maxLength={30} value={typed}
        aria-invalid={invalid ? 'true' : undefined} hint={invalid ? ft('finance.party.phoneInvalid') : undefined} onValue={setTyped} />
      <button type="submit" disabled={!changed || busy}>{ft('finance.form.save')}</button>
      <Note note={note} />
    </form>
  );
}
