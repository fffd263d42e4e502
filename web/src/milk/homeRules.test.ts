import { describe, expect, test } from 'vitest';
import { milkToday, weekBars } from './homeRules';
import type { DayTotal } from './milkApi';

const day = (date: string, litres: number, animals = 1): DayTotal => ({ date, litres, animals });
const TODAY = '2026-12-14';

describe("Home's milk today", () => {
  test.each([
    ['nothing today', [day('2026-12-13', 9)], { litres: 0, hint: { kind: 'notYet' }, change: null }],
    ['nothing today, the day there with 0', [day(TODAY, 0, 0), day('2026-12-13', 9)], { litres: 0, hint: { kind: 'notYet' }, change: null }],
    ['today only: the animals milked', [day(TODAY, 16.25, 2)], { litres: 16.25, hint: { kind: 'milked', count: 2 }, change: null }],
    ['today only, yesterday there with 0', [day('2026-12-13', 0, 0), day(TODAY, 5)], { litres: 5, hint: { kind: 'milked', count: 1 }, change: null }],
    ['more than yesterday', [day(TODAY, 12.5), day('2026-12-13', 10)], { litres: 12.5, hint: { kind: 'yesterday', litres: 10 }, change: { text: '+2.5 L', up: true } }],
    ['less than yesterday', [day(TODAY, 9), day('2026-12-13', 10)], { litres: 9, hint: { kind: 'yesterday', litres: 10 }, change: { text: '−1.0 L', up: false } }],
    ['the same as yesterday', [day(TODAY, 0.3, 2), day('2026-12-13', 0.3)], { litres: 0.3, hint: { kind: 'yesterday', litres: 0.3 }, change: null }],
    ['a large farm: thousands of litres a day', [day(TODAY, 3708), day('2026-12-13', 3699.5, 1000)], { litres: 3708, hint: { kind: 'yesterday', litres: 3699.5 }, change: { text: '+8.5 L', up: true } }],
  ])('%s', (_, days, want) => {
    expect(milkToday(days, TODAY)).toEqual(want);
  });
});

describe("Home's milk week", () => {
  test('seven days oldest first, heights against the highest, an empty day at 2 %', () => {
    const bars = weekBars([day('2026-12-08', 50), day(TODAY, 100), day('2026-12-12', 0.5), day('2026-12-01', 500)], TODAY);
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
