import { useState } from 'preact/hooks';
import { recordsMoney } from './access';
import { farm } from '../shell/startup';
import { Loading } from '../shell/Page';
import { farmToday } from '../ui/farmToday';
import { useLoad } from '../ui/useLoad';
import { bookDate } from './bookDates';
import { EntryForm, type EntryStart } from './EntryForm';
import { getSummary, type Party } from './financeApi';
import { ft } from './financeLang';
import { MonthCard, MoneyCard } from './HomeCards';
import { FinanceFrame, FinanceHeader } from './FinanceFrame';
import { PeopleCard } from './PeopleCard';
import { PartyPopup } from './PartyPopup';
import { RecentCard } from './RecentCard';
import { monthStart } from './statementRules';

// The Finance home: enter what came in and went out, see the money, who
// owes what, and the latest entries.
export function FinanceHome() {
  const today = farmToday(farm.value?.timezone);
  const { loaded, reload } = useLoad(() => getSummary(monthStart(today), today), ft('finance.couldNotLoad'), [today]);
  const [form, setForm] = useState<EntryStart | null>(null);
  const [popup, setPopup] = useState<Party | null>(null);
  const [saved, setSaved] = useState<string | null>(null);
  // Bumped by every change, so the cards that load their own figures load again.
  const [version, setVersion] = useState(0);
  const changed = () => {
    setVersion((v) => v + 1);
    reload();
  };
  const header = (
    <FinanceHeader
      title={ft('finance.title')}
      sub={bookDate(today)}
      actions={<a class="button" href="#/finance/reports">{ft('finance.statements')}</a>}
    />
  );
  if (loaded.state === 'loading') return <FinanceFrame>{header}<Loading /></FinanceFrame>;
  if (loaded.state === 'failed')
    return (
      <FinanceFrame>
        {header}
        <p class="error" role="alert">{loaded.message}</p>
        <button type="button" onClick={reload}>{ft('finance.tryAgain')}</button>
      </FinanceFrame>
    );
  const s = loaded.value;
  const open = (start: EntryStart) => {
    setSaved(null);
    setPopup(null);
    setForm(start);
  };
  return (
    <FinanceFrame>
      {header}
      {recordsMoney.value && (
        <div class="entry-buttons">
          <button type="button" class="big-button" onClick={() => open({ mode: 'milk' })}>{ft('finance.milkSold')}</button>
          <button type="button" class="big-button" onClick={() => open({ mode: 'in' })}>{ft('finance.moneyIn')}</button>
          <button type="button" class="big-button" onClick={() => open({ mode: 'out' })}>{ft('finance.moneyOut')}</button>
        </div>
      )}
      {saved && <p class="success" role="status">{saved}</p>}
      <div class="finance-grid">
        <MoneyCard summary={s} />
        <MonthCard summary={s} from={monthStart(today)} to={today} version={version} />
      </div>
      <PeopleCard parties={s.parties} onOpen={setPopup} />
      <RecentCard entries={s.recent} onUndone={changed} />
      {popup && <PartyPopup party={popup} onClose={() => setPopup(null)} onEntry={open} />}
      {form && (
        <EntryForm
          start={form}
          parties={s.parties}
          today={today}
          onClose={() => setForm(null)}
          onSaved={(text) => {
            setForm(null);
            setSaved(text);
            changed();
          }}
        />
      )}
    </FinanceFrame>
  );
}
