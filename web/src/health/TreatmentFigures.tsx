import type { ComponentChildren } from 'preact';
import { t } from '../i18n/locale';
import { farmToday } from '../ui/farmToday';
import { useLoad } from '../ui/useLoad';
import { FigureGrid } from './FigureCard';
import { treatmentFigures } from './figures';
import { MonthlyReview } from './MonthlyReview';
import { getTasks, type TaskList } from './tasksApi';

// The nine treatment cards come from the month's reviews of the core, judged
// by the core's marks (the farm's own thresholds over the defaults).
function useTreatmentMonth() {
  return useLoad<TaskList>(() => getTasks('month', 'treatment'), t('health.review.loadFailed')).loaded;
}

export function TreatmentCards() {
  const loaded = useTreatmentMonth();
  if (loaded.state === 'loading') return <p class="muted">{t('health.review.loading')}</p>;
  if (loaded.state === 'failed') return <p class="error" role="alert">{loaded.message}</p>;
  return <FigureGrid figures={treatmentFigures(loaded.value.tasks, loaded.value.treatmentMarks)} />;
}

export function TreatmentReview({ alerts }: { alerts: ComponentChildren }) {
  const loaded = useTreatmentMonth();
  if (loaded.state === 'loading') return <p class="muted">{t('health.review.loading')}</p>;
  if (loaded.state === 'failed') return <p class="error" role="alert">{loaded.message}</p>;
  const list = loaded.value;
  return (
    <MonthlyReview area="treatments" date={farmToday(list.farmTimezone)} zone={list.farmTimezone}
      figures={treatmentFigures(list.tasks, list.treatmentMarks)} alerts={alerts} />
  );
}
