import { describe, expect, it } from 'vitest';
import { milkWithdrawals, withdrawalWarning } from './withdrawal';

describe('milk withdrawal on the milk screen', () => {
  const safe = milkWithdrawals([
    { animal_id: 'a1', until: '2026-12-18' },
    { animal_id: 'a1', until: '2026-12-16' }, // named twice: the later date holds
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
