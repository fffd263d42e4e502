import { describe, expect, test } from 'vitest';
import { milkToday, weekBars } from './homeRules';
import type { MilkRecord } from './rules';

let n = 0;
const rec = (date: string, animal: string, litres: number): MilkRecord => ({
  id: `r${++n}`, animal_id: animal, date, session: 'morning', volume_liters: litres, fat_pct: null, protein_pct: null, scc: null,
});
const TODAY = '2026-12-14';

describe("Home's milk today", () => {
  test.each([
    ['nothing today', [rec('2026-12-13', 'a', 9)], { litres: 0, hint: { kind: 'notYet' }, change: null }],
    ['today only: the animals milked', [rec(TODAY, 'a', 9.25), rec(TODAY, 'a', 3), rec(TODAY, 'b', 4)], { litres: 16.25, hint: { kind: 'milked', count: 2 }, change: null }],
    ['one animal', [rec(TODAY, 'a', 5)], { litres: 5, hint: { kind: 'milked', count: 1 }, change: null }],
    ['more than yesterday', [rec(TODAY, 'a', 12.5), rec('2026-12-13', 'a', 10)], { litres: 12.5, hint: { kind: 'yesterday', litres: 10 }, change: { text: '+2.5 L', up: true } }],
    ['less than yesterday', [rec(TODAY, 'a', 9), rec('2026-12-13', 'a', 10)], { litres: 9, hint: { kind: 'yesterday', litres: 10 }, change: { text: '−1.0 L', up: false } }],
    ['the same as yesterday', [rec(TODAY, 'a', 0.1), rec(TODAY, 'b', 0.2), rec('2026-12-13', 'a', 0.3)], { litres: 0.3, hint: { kind: 'yesterday', litres: 0.3 }, change: null }],
  ])('%s', (_, records, want) => {
    expect(milkToday(records, TODAY)).toEqual(want);
  });
});

describe("Home's milk week", () => {
  test('seven days oldest first, heights against the highest, an empty day at 2 %', () => {
    const bars = weekBars([rec('2026-12-08', 'a', 50), rec(TODAY, 'a', 100), rec('2026-12-12', 'a', 0.5), rec('2026-12-01', 'a', 500)], TODAY);
    expect(bars.map((b) => [b.day, b.litres, b.heightPct])).toEqual([
      ['2026-12-08', 50, 50],
      ['2026-12-09', 0, 2],
      ['2026-12-10', 0, 2],
      ['2026-12-11', 0, 2],
      ['2026-12-12', 0.5, 2],
      ['2026-12-13', 0, 2],
      [TODAY, 100, 100],
    ]);
  });
  test('a week without milk keeps every bar at 2 %', () => {
    expect(weekBars([], TODAY).every((b) => b.heightPct === 2 && b.litres === 0)).toBe(true);
  });
});
