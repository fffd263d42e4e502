import { describe, expect, it } from 'vitest';
import type { Task } from '../health/tasksApi';
import { milkWithdrawals, withdrawalWarning } from './withdrawal';

const task = (ruleId: string, animalId: string | null, dueDate: string | null) =>
  ({ id: `${ruleId}${animalId}${dueDate}`, ruleId, animalId, dueDate, severity: 'stop' }) as Task;

describe('milk withdrawal on the milk screen', () => {
  const safe = milkWithdrawals([
    task('WITHDRAWAL_MILK', 'a1', '2026-12-16'),
    task('WITHDRAWAL_MILK', 'a1', '2026-12-18'), // a second medicine holds her longer
    task('WITHDRAWAL_MEAT', 'a2', '2027-01-10'), // meat only: her milk may be sold
    task('WITHDRAWAL_MILK', null, '2026-12-20'),
  ]);

  it('keeps the latest safe date of each animal under milk withdrawal', () => {
    expect([...safe]).toEqual([['a1', '2026-12-18']]);
  });

  it.each([
    ['a1', '2026-12-14', 'UTC', 'Do not sell or drink this milk until 2026-12-18.'],
    ['a1', '2026-12-18', 'Asia/Karachi', 'Do not sell or drink this milk until 18-12-2026.'],
    ['a1', '2026-12-19', 'UTC', null],
    ['a2', '2026-12-14', 'UTC', null],
  ])('%s milked on %s warns %s', (animal, day, zone, text) => expect(withdrawalWarning(safe, animal, day, zone)).toBe(text));
});
