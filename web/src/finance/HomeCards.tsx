import { Card } from '../shell/Page';
import { useLoad } from '../ui/useLoad';
import { BarChart } from './BarChart';
import { bookDate } from './bookDates';
import { getReport, type Summary } from './financeApi';
import { ft } from './financeLang';
import { grouped, rs } from './money';
import { dailyInOut } from './statementRules';

export function MoneyCard({ summary: s }: { summary: Summary }) {
  const inHand = s.money.cash + s.money.bank + s.money.wallet;
  return (
    <Card title={ft('finance.moneyInHand')} class="money-card">
      <p class="big-amount">{rs(inHand)}</p>
      <p class="muted">
        {[
          `${ft('finance.cash')} ${rs(s.money.cash)}`,
          `${ft('finance.bank')} ${rs(s.money.bank)}`,
          `${ft('finance.wallet')} ${rs(s.money.wallet)}`,
        ].join(' · ')}
      </p>
      <dl class="figures">
        <dt>{ft('finance.receivables')}</dt>
        <dd class="amount good">{rs(s.theyOweMe)}</dd>
        <dt>{ft('finance.payables')}</dt>
        <dd class="amount critical">{rs(s.iOwe)}</dd>
      </dl>
    </Card>
  );
}

export function MonthCard({ summary: s, from, to, version }: { summary: Summary; from: string; to: string; version: number }) {
  const loss = s.month.profit < 0;
  return (
    <Card title={ft('finance.thisMonth')} class="month-card">
      <dl class="figures">
        <dt>{ft('finance.income')}</dt>
        <dd class="amount">{rs(s.month.income)}</dd>
        <dt>{ft('finance.costs')}</dt>
        <dd class="amount">{rs(s.month.expense)}</dd>
        <dt>{ft(loss ? 'finance.loss' : 'finance.profit')}</dt>
        <dd class={`amount ${loss ? 'critical' : 'good'}`}><strong>{rs(Math.abs(s.month.profit))}</strong></dd>
      </dl>
      <MonthChart from={from} to={to} version={version} />
    </Card>
  );
}

// Day numbers under the bars: the 1st, every fifth day and the last.
function axisDay(date: string, last: boolean): string | undefined {
  const n = Number(date.slice(8));
  return n === 1 || n % 5 === 0 || last ? String(n) : undefined;
}

// The month's money in and out of cash, bank and wallet, day by day.
function MonthChart({ from, to, version }: { from: string; to: string; version: number }) {
  const { loaded } = useLoad(() => getReport({ report: 'cash_book', from, to }), ft('finance.reports.couldNotLoad'), [from, to, version]);
  if (loaded.state !== 'loaded' || loaded.value.report !== 'cash_book') return null;
  const days = dailyInOut(loaded.value.books, from, to);
  const moved = days.filter((d) => d.in !== 0 || d.out !== 0);
  if (moved.length === 0) return null;
  const totalIn = days.reduce((a, d) => a + d.in, 0);
  const totalOut = days.reduce((a, d) => a + d.out, 0);
  return (
    <BarChart
      title={ft('finance.chart.inOut')}
      summary={ft('finance.chart.inOutSummary', { in: rs(totalIn), out: rs(totalOut), days: moved.length })}
      series={[{ name: ft('finance.moneyIn'), tone: 'good' }, { name: ft('finance.moneyOut'), tone: 'critical' }]}
      points={days.map((d, i) => ({ label: bookDate(d.date), axis: axisDay(d.date, i === days.length - 1), values: [d.in, d.out] }))}
      format={grouped}
    />
  );
}
