import { useState } from 'preact/hooks';
import { Loading } from '../shell/Page';
import { farm } from '../shell/startup';
import { downloadText } from '../ui/download';
import { farmToday } from '../ui/farmToday';
import { useLoad } from '../ui/useLoad';
import { bookDate } from './bookDates';
import { getAccounts, getReport, type ReportName } from './financeApi';
import { accountName, ft } from './financeLang';
import { BackLink, FinanceFrame, FinanceHeader } from './FinanceFrame';
import { csvName, statementCsv } from './statementCsv';
import { choosePeriod, isPeriodReport, matchingPreset, monthStart, presetRange, PRESETS, REPORTS } from './statementRules';
import { StatementView } from './StatementViews';

// Every statement of the books for a period or as at a day, to read,
// print on one page, or take away as CSV.
export function Statements() {
  const today = farmToday(farm.value?.timezone);
  const [report, setReport] = useState<ReportName>('profit_loss');
  const [period, setPeriod] = useState({ from: monthStart(today), to: today });
  const [account, setAccount] = useState('1100');
  const periodic = isPeriodReport(report);
  const ask = { report, from: period.from, to: period.to, account };
  const { loaded } = useLoad(() => getReport(ask), ft('finance.reports.couldNotLoad'), [report, period.from, period.to, account]);
  const answer = loaded.state === 'loaded' ? loaded.value : null;
  const pressed = matchingPreset(period.from, period.to, today);
  // A cleared or half-typed date keeps the one before, and the box shows it again.
  const pick = (which: 'from' | 'to') => (e: { currentTarget: HTMLInputElement }) => {
    const input = e.currentTarget;
    const next = choosePeriod(period, which, input.value, today);
    input.value = next[which];
    setPeriod(next);
  };
  return (
    <FinanceFrame class="statements">
      <BackLink />
      <FinanceHeader
        title={ft('finance.statements')}
        sub={periodic ? ft('finance.reports.fromTo', { from: bookDate(period.from, true), to: bookDate(period.to, true) }) : ft('finance.reports.asAt', { date: bookDate(period.to, true) })}
        actions={
          <>
            <a class="button" href="#/finance/books">{ft('finance.reports.books')}</a>
            <button type="button" onClick={() => window.print()}>{ft('finance.print')}</button>
            <button type="button" disabled={!answer} onClick={() => answer && downloadText(csvName(answer), statementCsv(answer))}>{ft('finance.reports.csv')}</button>
          </>
        }
      />
      <div class="statement-choices no-print">
        <label class="field">
          <span class="field-label">{ft('finance.reports.statement')}</span>
          <select value={report} onChange={(e) => setReport(e.currentTarget.value as ReportName)}>
            {REPORTS.map((r) => <option key={r} value={r}>{ft(`finance.reports.name.${r}`)}</option>)}
          </select>
        </label>
        {report === 'ledger' && <AccountChoice value={account} onValue={setAccount} />}
        {periodic ? (
          <>
            <label class="field">
              <span class="field-label">{ft('finance.reports.from')}</span>
              <input type="date" max={period.to} value={period.from} onChange={pick('from')} />
            </label>
            <label class="field">
              <span class="field-label">{ft('finance.reports.to')}</span>
              <input type="date" max={today} value={period.to} onChange={pick('to')} />
            </label>
            <div class="presets" role="group" aria-label={ft('finance.reports.periods')}>
              {PRESETS.map((p) => (
                <button type="button" key={p} aria-pressed={pressed === p ? 'true' : 'false'} onClick={() => setPeriod(presetRange(p, today))}>{ft(`finance.reports.preset.${p}`)}</button>
              ))}
            </div>
          </>
        ) : (
          <label class="field">
            <span class="field-label">{ft('finance.reports.asAtLabel')}</span>
            <input type="date" max={today} value={period.to} onChange={pick('to')} />
          </label>
        )}
      </div>
      <p class="print-only print-title">{farm.value?.name}</p>
      {loaded.state === 'loading' && <Loading />}
      {loaded.state === 'failed' && <p class="error" role="alert">{loaded.message}</p>}
      {answer && <StatementView answer={answer} />}
    </FinanceFrame>
  );
}

function AccountChoice({ value, onValue }: { value: string; onValue: (v: string) => void }) {
  const { loaded } = useLoad(getAccounts, ft('finance.reports.couldNotLoad'));
  const accounts = loaded.state === 'loaded' ? loaded.value : [];
  return (
    <label class="field">
      <span class="field-label">{ft('finance.reports.account')}</span>
      <select value={value} onChange={(e) => onValue(e.currentTarget.value)}>
        {accounts.length === 0 && <option value={value}>{value}</option>}
        {accounts.map((a) => <option key={a.code} value={a.code}>{`${a.code} · ${accountName(a.code, a.name)}`}</option>)}
      </select>
    </label>
  );
}
