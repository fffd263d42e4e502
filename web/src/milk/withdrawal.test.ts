import { describe, expect, it } from 'vitest';
import { milkWithdrawals, withdrawalWarning } from './withdrawal';

describe('milk withdrawal on the milk screen', () => {
  const held = milkWithdrawals([
    { animal_id: 'a1', sessions: ['morning', 'afternoon'], until: '2026-12-18', until_time: '22:00' },
    { animal_id: 'a2', sessions: ['evening'], until: '2026-12-20', until_time: '06:00' },
  ]);

  it.each([
    ['a1', 'morning', 'UTC', 'Do not sell or drink this milk until 2026-12-18, 22:00.'],
    ['a1', 'afternoon', 'Asia/Karachi', 'Do not sell or drink this milk until 18-12-2026, 22:00.'],
    ['a1', 'evening', 'UTC', null], // her first safe milking
    ['a2', 'morning', 'UTC', null], // drawn before the drug went in
    ['a2', 'evening', 'UTC', 'Do not sell or drink this milk until 2026-12-20, 06:00.'],
    ['a3', 'morning', 'UTC', null],
  ] as const)('%s in the %s warns %s', (animal, session, zone, text) =>
    expect(withdrawalWarning(held, animal, session, zone)).toBe(text));
});
