import type { ComponentChildren } from 'preact';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { FigureGrid } from './FigureCard';
import { noProblems, topProblems, type Figure } from './figures';
import { plainDate } from './rules';

// A screen's "Monthly Review" tab: every figure, the three worst, and the
// screen's alerts; printed on its own.
export function MonthlyReview(props: {
  area: 'breeding' | 'vaccination' | 'treatments';
  date: string;
  zone: string;
  figures: Figure[];
  extra?: ComponentChildren;
  alerts: ComponentChildren;
}) {
  const problems = topProblems(props.figures);
  const area = t(`health.review.area.${props.area}`);
  return (
    <div class="monthly-review">
      <div class="review-head">
        <h2>{t('health.review.title', { area })}</h2>
        <button type="button" class="no-print" onClick={() => window.print()}>
          {t('health.review.print')}
        </button>
      </div>
      <p class="muted">
        {t('health.review.period', { date: plainDate(props.date, props.zone), area: t(`health.review.areaLower.${props.area}`) })}
      </p>
      <h3>{t('health.review.top')}</h3>
      <FigureGrid figures={props.figures} />
      <Card title={t('health.review.problems')}>
        {problems.length === 0 ? (
          <p>{noProblems()}</p>
        ) : (
          <ul class="plain-list review-problems">
            {problems.map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
        )}
      </Card>
      {props.extra}
      <Card title={t('health.review.alerts')}>{props.alerts}</Card>
    </div>
  );
}
