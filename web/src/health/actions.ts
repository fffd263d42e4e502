import { daysBetween } from './rules';
import { stripSymbol } from './jobs';
import { jobReason, jobTitle } from './jobWords';
import type { Task } from './tasksApi';

// The week's actions on a health screen's Overview: the tasks as the core
// words them, each with a badge saying how pressing it is.

export const MAX_ACTIONS = 12;

export function actionsCountText(n: number): string {
  if (n === 0) return 'All up to date — no actions due this week.';
  return `${n} ${n === 1 ? 'action' : 'actions'} due this week.`;
}

// n is the days between the due date and the day asked about.
export function actionBadge(severity: string, dueDate: string | null | undefined, today: string): string {
  const n = dueDate ? Math.abs(daysBetween(today, dueDate.slice(0, 10))) : 0;
  switch (severity) {
    case 'stop':
      return 'STOP';
    case 'overdue':
      return n > 0 ? `Overdue ${n}d` : 'Overdue';
    case 'due':
      return 'Due today';
    case 'upcoming':
      return n > 0 ? `In ${n}d` : 'Due today';
    default:
      return 'Info';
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
