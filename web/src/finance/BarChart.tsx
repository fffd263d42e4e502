import { useId } from 'preact/hooks';
import { scaleOf } from './chartRules';
import { financeDir, ft } from './financeLang';
import './charts.css';

export interface Series {
  name: string;
  tone: 'good' | 'critical' | 'accent';
}
export interface Point {
  label: string;
  // The short text under the bars, when it differs from the label (or
  // nothing, to leave a crowded axis readable).
  axis?: string;
  values: number[];
}

const HEIGHT = 160;
const BAR = 14;
const GAP = 10;

// A small bar chart drawn as SVG. The caption says in words what it shows
// and the figures are also a table behind "Show as a table", so nobody needs
// to see the bars. Time runs in the reading direction.
export function BarChart({ title, summary, series, points, format, minGroup = 0 }: { title: string; summary: string; series: Series[]; points: Point[]; format: (n: number) => string; minGroup?: number }) {
  const id = useId();
  const shown = financeDir() === 'rtl' ? [...points].reverse() : points;
  const { zero, bar } = scaleOf(points.flatMap((p) => p.values), HEIGHT);
  const group = Math.max(series.length * BAR + GAP, minGroup);
  const width = Math.max(shown.length * group + GAP, 120);
  return (
    <figure class="bar-chart">
      <svg viewBox={`0 0 ${width} ${HEIGHT + 20}`} role="img" aria-labelledby={`${id}-cap`} preserveAspectRatio={financeDir() === 'rtl' ? 'xMaxYMin meet' : 'xMinYMin meet'}>
        <line x1="0" x2={width} y1={zero} y2={zero} class="chart-zero" />
        {shown.map((p, i) => (
          <g key={p.label + i}>
            {p.values.map((v, j) => {
              const b = bar(v);
              return <rect key={j} x={GAP + i * group + (group - GAP - series.length * BAR) / 2 + j * BAR} y={b.y} width={BAR - 2} height={Math.max(b.height, 0.5)} class={`bar ${series[j]?.tone ?? 'accent'}${v < 0 ? ' negative' : ''}`}><title>{`${p.label} · ${series[j]?.name}: ${format(v)}`}</title></rect>;
            })}
            {('axis' in p ? p.axis : p.label) && (
              <text x={GAP + i * group + (group - GAP) / 2} y={HEIGHT + 15} text-anchor="middle" class="chart-label">{'axis' in p ? p.axis : p.label}</text>
            )}
          </g>
        ))}
      </svg>
      <figcaption id={`${id}-cap`}>
        <strong>{title}</strong> {summary}
        <span class="chart-keys" aria-hidden="true">
          {series.map((s) => <span key={s.name} class={`chart-key ${s.tone}`}>{s.name}</span>)}
        </span>
      </figcaption>
      <details class="no-print">
        <summary>{ft('finance.chart.asTable')}</summary>
        <table class="statement-table">
          <thead>
            <tr><th scope="col">{ft('finance.chart.when')}</th>{series.map((s) => <th key={s.name} scope="col" class="num">{s.name}</th>)}</tr>
          </thead>
          <tbody>
            {points.map((p, i) => (
              <tr key={p.label + i}><th scope="row">{p.label}</th>{p.values.map((v, j) => <td key={j} class="num">{format(v)}</td>)}</tr>
            ))}
          </tbody>
        </table>
      </details>
    </figure>
  );
}
