import { describe, expect, it } from 'vitest';
import { actionBadge, actionRows, actionsCountText } from './actions';
import { jobReason } from './jobWords';
import type { Task } from './tasksApi';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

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
    const pd = { key: 'tasks.PD_DUE.reason', values: { date: '2026-11-10', days: 34, target: '32', min: '28', max: '35' } };
    const job = { reason: pd } as unknown as Task;
    expect(jobReason(job, 'Asia/Karachi')).toBe('AI on 10-11-2026 · 34d ago · target PD 32d (window 28-35)');
    expect(jobReason(job, 'Europe/London')).toBe('AI on 2026-11-10 · 34d ago · target PD 32d (window 28-35)');
  });

  it('keeps at most 12 rows, with the tag or a dash and the plain title', () => {
    const tasks: Task[] = Array.from({ length: 14 }, (_, i) => ({
      id: `t${i}`, domain: 'breeding', ruleId: 'PD1_DUE', animalId: i === 0 ? null : 'a1', title: said('📅 C001: Pregnancy check #1 (PD1) due'),
      reason: said('r'), dueDate: '2026-12-14', severity: 'due', cadence: 'weekly', actionRoute: '/',
    }));
    const rows = actionRows(tasks, { a1: 'C001' }, '2026-12-14', 'UTC');
    expect(rows).toHaveLength(12);
    expect(rows[0]).toMatchObject({ tag: '—', title: 'C001: Pregnancy check #1 (PD1) due', badge: 'Due today' });
    expect(rows[1]!.tag).toBe('C001');
  });
});
