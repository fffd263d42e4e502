import { t } from '../i18n/locale';
import { recordsHealth } from './access';
import { helpOf, isStockJob, plainTitle, whenText, type Bucket, type JobAnimal, type JobRow } from './jobs';
import { KindIcon } from './KindIcon';
import type { Task } from './tasksApi';

// The health home's job list: late, today and this week, then a folded
// "Later this month". `onDone` opens the record that finishes the job.
export function JobList({ rows, onDone }: { rows: JobRow[]; onDone: (task: Task, animal: JobAnimal) => void }) {
  const section = (bucket: Bucket, title: string) => {
    const list = rows.filter((r) => r.bucket === bucket);
    if (list.length === 0) return null;
    return (
      <section class={`job-section job-${bucket}`} aria-label={title}>
        <h3>
          {title} · {list.length}
        </h3>
        <JobRows rows={list} onDone={onDone} />
      </section>
    );
  };
  const later = rows.filter((r) => r.bucket === 'later');
  const soon = rows.length - later.length;
  return (
    <div class="job-list">
      {soon === 0 ? (
        <div class="jobs-empty">
          <p>
            <strong>{t('health.jobList.nothing')}</strong>
          </p>
          <p class="muted">{t('health.jobList.upToDate')}</p>
        </div>
      ) : (
        <>
          {section('late', t('health.jobList.late'))}
          {section('today', t('health.jobList.today'))}
          {section('week', t('health.jobList.week'))}
        </>
      )}
      {later.length > 0 && (
        <details class="job-section job-later">
          <summary>
            {t('health.jobList.later')} · {later.length}
          </summary>
          <JobRows rows={later} onDone={onDone} />
        </details>
      )}
    </div>
  );
}

function JobRows({ rows, onDone }: { rows: JobRow[]; onDone: (task: Task, animal: JobAnimal) => void }) {
  return (
    <ul class="jobs">
      {rows.map((row) => (
        <li key={row.key} class={`job job-${row.bucket}`} data-rule={row.ruleId}>
          <KindIcon kind={row.kind} />
          <div class="job-body">
            <p class="job-head">
              <strong class="job-title">{plainTitle(row.tasks[0]!)}</strong>{' '}
              <span class="job-tag">{row.animals.length === 1 ? row.animals[0]!.tag : row.animals.length > 1 ? t('health.jobList.animals', { count: row.animals.length }) : ''}</span>{' '}
              <span class={`job-when when-${row.bucket}`}>{whenText(row)}</span>
            </p>
            <p class="muted job-help">{helpOf(row.tasks[0]!)}</p>
            {recordsHealth.value && !isStockJob(row) && <DoneButtons row={row} onDone={onDone} />}
          </div>
        </li>
      ))}
    </ul>
  );
}

function DoneButtons({ row, onDone }: { row: JobRow; onDone: (task: Task, animal: JobAnimal) => void }) {
  const taskOf = (a: JobAnimal) => row.tasks.find((t) => t.animalId === a.id) ?? row.tasks[0]!;
  if (row.animals.length === 0) return null;
  if (row.animals.length === 1) {
    const a = row.animals[0]!;
    return (
      <button type="button" class="job-done" aria-label={t('health.jobList.doneFor', { title: plainTitle(row.tasks[0]!), tag: a.tag })} onClick={() => onDone(taskOf(a), a)}>
        {t('health.jobList.done')}
      </button>
    );
  }
  return (
    <div class="job-animals">
      <span class="muted">{t('health.jobList.tapAnimal')}</span>
      {row.animals.map((a) => (
        <button key={a.id} type="button" class="job-done" onClick={() => onDone(taskOf(a), a)}>
          {a.tag}
        </button>
      ))}
    </div>
  );
}
