import { BarChart } from './BarChart';
import { getReport } from './financeApi';
import { ft } from './financeLang';
import { grouped, rs } from './money';
import { chartMonths } from './statementRules';
import { useLoad } from '../ui/useLoad';

// Profit month by month: one profit and loss per month of the period.
async function monthlyProfit(from: string, to: string) {
  const months = chartMonths(from, to);
  const answers = await Promise.all(months.map((m) => getReport({ report: 'profit_loss', from: m.from, to: m.to })));
  return months.map((m, i) => {
    const a = answers[i];
    return { label: m.label, profit: a && a.report === 'profit_loss' ? a.profit : 0 };
  });
}

export function ProfitChart({ from, to }: { from: string; to: string }) {
  const { loaded } = useLoad(() => monthlyProfit(from, to), ft('finance.reports.couldNotLoad'), [from, to]);
  if (loaded.state !== 'loaded') return null;
  const months = loaded.value;
  const best = months.reduce((b, m) => (m.profit > b.profit ? m : b), months[0]!);
  const worst = months.reduce((b, m) => (m.profit < b.profit ? m : b), months[0]!);
  return (
    <section class="card profit-chart no-print">
      <BarChart
        title={ft('finance.chart.profitByMonth')}
        summary={ft('finance.chart.profitSummary', { best: best.label, bestAmount: rs(best.profit), worst: worst.label, worstAmount: rs(worst.profit) })}
        series={[{ name: ft('finance.chart.profit'), tone: 'accent' }]}
        points={months.map((m) => ({ label: m.label, values: [m.profit] }))}
        format={grouped}
        minGroup={64}
      />
    </section>
  );
}
