import { Card } from '../shell/Page';
import { farmToday } from '../ui/farmToday';
import { useLoad } from '../ui/useLoad';
import { actionRows, actionsCountText } from './actions';
import { getTasks, type TaskList } from './tasksApi';

// The week's tasks of one health area, on that screen's Overview tab.
// `filter` narrows the area's list (the Vaccination screen keeps its own
// rules, not the lot jobs of the inventory).
export function WeeklyActions({ domain, title, filter }: { domain: string; title: string; filter?: (ruleId: string) => boolean }) {
  const { loaded } = useLoad<TaskList>(() => getTasks('week', domain), `Could not load the ${domain} actions.`, [domain]);
  return (
    <Card title={title} class="weekly-actions">
      {loaded.state === 'loading' ? (
        <p class="muted">Loading {domain} actions…</p>
      ) : loaded.state === 'failed' ? (
        <p class="error" role="alert">{loaded.message}</p>
      ) : (
        <ActionList list={loaded.value} filter={filter} />
      )}
    </Card>
  );
}

function ActionList({ list, filter }: { list: TaskList; filter?: (ruleId: string) => boolean }) {
  const tasks = filter ? list.tasks.filter((t) => filter(t.ruleId)) : list.tasks;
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
