import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { farmToday } from '../ui/farmToday';
import { useLoad } from '../ui/useLoad';
import { actionRows, actionsCountText } from './actions';
import { getTasks, type TaskList } from './tasksApi';

// The week's tasks of one health area, on that screen's Overview tab.
export function WeeklyActions({ domain, title }: { domain: string; title: string }) {
  const { loaded } = useLoad<TaskList>(() => getTasks('week', domain), t('health.actions.loadFailed'), [domain]);
  return (
    <Card title={title} class="weekly-actions">
      {loaded.state === 'loading' ? (
        <p class="muted">{t('health.actions.loading')}</p>
      ) : loaded.state === 'failed' ? (
        <p class="error" role="alert">{loaded.message}</p>
      ) : (
        <ActionList list={loaded.value} />
      )}
    </Card>
  );
}

function ActionList({ list }: { list: TaskList }) {
  const tasks = list.tasks;
  const rows = actionRows(tasks, list.tags, farmToday(list.farmTimezone), list.farmTimezone);
  return (
    <>
      <p>{actionsCountText(tasks.length)}</p>
      {rows.length > 0 && (
        <ul class="actions-list">
          {rows.map((r) => (
            <li key={r.id}>
              <strong>{r.tag}</strong>
              <span>
                {r.title}
                <br />
                <span class="muted">{r.reason}</span>
              </span>
              <span class={`badge badge-${r.severity}`}>{r.badge}</span>
            </li>
          ))}
        </ul>
      )}
    </>
  );
}
