import { describe, expect, it } from 'vitest';
import { actionBadge, actionRows, actionsCountText, reasonDates } from './actions';
import type { Task } from './tasksApi';

describe('weekly actions', () => {
  it.each([
    [0, 'All up to date — no actions due this week.'],
    [1, '1 action due this week.'],
    [4, '4 actions due this week.'],
  ])('%i actions read %s', (n, text) => expect(actionsCountText(n)).toBe(text));

  it.each([
    ['stop', '2026-12-20', 'STOP'],
    ['overdue', '2026-12-11', 'Overdue 3d'],
    ['overdue', '2026-12-14', 'Overdue'],
    ['overdue', null, 'Overdue'],
    ['due', '2026-12-14', 'Due today'],
    ['upcoming', '2026-12-19', 'In 5d'],
    ['upcoming', '2026-12-14', 'Due today'],
    ['info', '2026-12-14', 'Info'],
  ] as [string, string | null, string][])('%s due %s has the badge %s', (severity, due, badge) =>
    expect(actionBadge(severity, due, '2026-12-14')).toBe(badge));

  it('writes the dates of a reason the farm way', () => {
    expect(reasonDates('AI on 2026-11-10 · target 2026-12-12', 'Asia/Karachi')).toBe('AI on 10-11-2026 · target 12-12-2026');
    expect(reasonDates('AI on 2026-11-10', 'Europe/London')).toBe('AI on 2026-11-10');
  });

  it('keeps at most 12 rows, with the tag or a dash and the plain title', () => {
    const tasks: Task[] = Array.from({ length: 14 }, (_, i) => ({
      id: `t${i}`, domain: 'breeding', ruleId: 'PD1_DUE', animalId: i === 0 ? null : 'a1', title: '📅 C001: Pregnancy check #1 (PD1) due',
      reason: 'r', dueDate: '2026-12-14', severity: 'due', cadence: 'weekly', actionRoute: '/',
    }));
    const rows = actionRows(tasks, { a1: 'C001' }, '2026-12-14', 'UTC');
    expect(rows).toHaveLength(12);
    expect(rows[0]).toMatchObject({ tag: '—', title: 'C001: Pregnancy check #1 (PD1) due', badge: 'Due today' });
    expect(rows[1]!.tag).toBe('C001');
  });
});
