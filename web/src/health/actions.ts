import { t as tr } from '../i18n/locale';
import { daysBetween } from './rules';
import { stripSymbol } from './jobs';
import { jobReason, jobTitle } from './jobWords';
import type { Task } from './tasksApi';

// The week's actions on a health screen's Overview: the tasks as the core
// words them, each with a badge saying how pressing it is.

export const MAX_ACTIONS = 12;

export function actionsCountText(n: number): string {
  return n === 0 ? tr('health.actions.none') : tr('health.actions.count', { n });
}

// n is the days between the due date and the day asked about.
export function actionBadge(severity: string, dueDate: string | null | undefined, today: string): string {
  const n = dueDate ? Math.abs(daysBetween(today, dueDate.slice(0, 10))) : 0;
  switch (severity) {
    case 'stop':
      return tr('health.actions.stop');
    case 'overdue':
      return n > 0 ? tr('health.actions.overdueDays', { n }) : tr('health.actions.overdue');
    case 'due':
      return tr('health.actions.dueToday');
    case 'upcoming':
      return n > 0 ? tr('health.actions.inDays', { n }) : tr('health.actions.dueToday');
    default:
      return tr('health.actions.info');
  }
}


export interface ActionRow {
  id: string;
  tag: string;
  title: string;
  reason: string;
  severity: string;
  badge: string;
}

export function actionRows(tasks: Task[], tags: Record<string, string>, today: string, zone: string): ActionRow[] {
  return tasks.slice(0, MAX_ACTIONS).map((t) => ({
    id: t.id,
    tag: t.animalId ? (tags[t.animalId] ?? t.animalId) : '—',
    title: stripSymbol(jobTitle(t)),
    reason: jobReason(t, zone),
    severity: t.severity,
    badge: actionBadge(t.severity, t.dueDate, today),
  }));
}
