import type { ComponentChildren } from 'preact';
import { Card } from '../shell/Page';
import { FigureGrid } from './FigureCard';
import { NO_PROBLEMS, topProblems, type Figure } from './figures';
import { plainDate } from './rules';

// A screen's "Monthly Review" tab: every figure, the three worst, and the
// screen's alerts; printed on its own.
export function MonthlyReview(props: {
  area: 'Breeding' | 'Vaccination' | 'Treatments';
  date: string;
  zone: string;
  figures: Figure[];
  extra?: ComponentChildren;
  alerts: ComponentChildren;
}) {
  const problems = topProblems(props.figures);
  return (
    <div class="monthly-review">
      <div class="review-head">
        <h2>Monthly Review — {props.area}</h2>
        <button type="button" class="no-print" onClick={() => window.print()}>
          Print page
        </button>
      </div>
      <p class="muted">
        Period ending {plainDate(props.date, props.zone)} · generated from the {props.area.toLowerCase()} performance KPIs.
      </p>
      <h3>Top KPIs</h3>
      <FigureGrid figures={props.figures} />
      <Card title="Three biggest problems & tasks">
        {problems.length === 0 ? (
          <p>{NO_PROBLEMS}</p>
        ) : (
          <ul class="plain-list review-problems">
            {problems.map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        )}
      </Card>
      {props.extra}
      <Card title="Alerts needing attention">{props.alerts}</Card>
    </div>
  );
}
