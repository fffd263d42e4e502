import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { FigureTile } from '../shell/HomeParts';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { farmToday } from '../ui/farmToday';
import { sharedRead } from '../ui/sharedRead';
import { atLeast } from '../shell/gate';
import { person } from '../ui/person';
import { seesHealth } from './access';
import { DoNotSellCard } from './DoNotSellCard';
import { jobRows, plainTitle, thisWeek, whenText, type JobRow } from './jobs';
import { KindIcon } from './KindIcon';
import { getTasks } from './tasksApi';
import './health.css';

// Home's jobs: the "To do" card and, for someone who does not see Finance,
// the "Jobs to do" tile, from this week's job rows.

type WeekJobs = { rows: JobRow[] } | { failed: true };

// The card and the tile of one Home visit share one read.
function weekJobs(): Promise<WeekJobs> {
  return sharedRead('health-jobs-month', () =>
    getTasks('month').then(
      (list): WeekJobs => ({ rows: thisWeek(jobRows(list.tasks, list.tags, farmToday(list.farmTimezone), list.farmTimezone)) }),
      (): WeekJobs => ({ failed: true }),
    ),
  );
}

function useWeekJobs(show: boolean): WeekJobs | null {
  const [jobs, setJobs] = useState<WeekJobs | null>(null);
  useEffect(() => {
    if (show) void weekJobs().then(setJobs);
  }, [show]);
  return jobs;
}

const lateCount = (rows: JobRow[]) => rows.filter((r) => r.bucket === 'late').length;

export function TodoCard() {
  const show = seesHealth.value;
  const jobs = useWeekJobs(show);
  if (!show) return null;
  const rows = jobs && 'rows' in jobs ? jobs.rows : [];
  const late = lateCount(rows);
  return (
    <Card title={t('health.homeJobs.todo')} class="home-todo">
      {late > 0 && <span class="badge badge-late">{t('health.homeJobs.late', { count: late })}</span>}
      {jobs === null ? (
        <p class="muted">…</p>
      ) : 'failed' in jobs ? (
        <p class="error">{t('health.homeJobs.loadFailed')}</p>
      ) : rows.length === 0 ? (
        <p class="muted">{t('health.homeJobs.nothing')}</p>
      ) : (
        <ul class="todo-list">
          {rows.slice(0, 5).map((r) => (
            <li key={r.key}>
              <KindIcon kind={r.kind} /> <strong>{plainTitle(r.tasks[0]!)}</strong>{' '}
              {r.animals.length > 0 && <span class="job-tag">{r.animals.map((a) => a.tag).join(', ')}</span>}{' '}
              <span class={`job-when when-${r.bucket}`}>{whenText(r)}</span>
            </li>
          ))}
        </ul>
      )}
      <a href={hrefOf('/health')}>{rows.length > 5 ? t('health.homeJobs.seeAll', { count: rows.length }) : t('health.homeJobs.open')}</a>
    </Card>
  );
}

export function JobsTile() {
  // Someone who sees the farm's money has the money tiles in this place.
  const show = seesHealth.value && !atLeast(person.value.access.finance, 'view');
  const jobs = useWeekJobs(show);
  if (!show) return null;
  const rows = jobs && 'rows' in jobs ? jobs.rows : [];
  const late = lateCount(rows);
  return (
    <FigureTile
      class="jobs-tile"
      label={t('health.homeJobs.jobsToDo')}
      href="/health"
      value={jobs === null ? '…' : String(rows.length)}
      hint={jobs ? late > 0 ? <span class="when-late">{t('health.homeJobs.late', { count: late })}</span> : t('health.homeJobs.thisWeek') : undefined}
    />
  );
}

// Home's "Do not sell": the first few animals, so the card stays a glance
// however many are under withdrawal; hidden for someone who does not see Health.
export const HOME_DO_NOT_SELL = 5;
export function HomeDoNotSell() {
  return seesHealth.value ? <DoNotSellCard limit={HOME_DO_NOT_SELL} /> : null;
}
