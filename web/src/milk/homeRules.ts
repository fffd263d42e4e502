import { litresText } from './format';
import type { DayTotal } from './milkApi';
import { addDays, lastDays } from './rules';

export interface MilkTodayFigure {
  litres: number;
  hint: { kind: 'notYet' } | { kind: 'milked'; count: number } | { kind: 'yesterday'; litres: number };
  // Today against yesterday when both have milk and they differ; more milk is good.
  change: { text: string; up: boolean } | null;
}

function dayOf(days: DayTotal[], day: string): DayTotal {
  return days.find((d) => d.date === day) ?? { date: day, litres: 0, animals: 0 };
}

// Home's "Milk today" figure from the daily sums of the last days.
export function milkToday(days: DayTotal[], today: string): MilkTodayFigure {
  const { litres, animals } = dayOf(days, today);
  const yesterday = dayOf(days, addDays(today, -1)).litres;
  if (litres === 0) return { litres, hint: { kind: 'notYet' }, change: null };
  if (yesterday === 0) return { litres, hint: { kind: 'milked', count: animals }, change: null };
  const diff = Math.round((litres - yesterday) * 10) / 10;
  const change = diff === 0 ? null : { text: `${diff > 0 ? '+' : '−'}${litresText(Math.abs(diff))}`, up: diff > 0 };
  return { litres, hint: { kind: 'yesterday', litres: yesterday }, change };
}

export interface WeekBar {
  day: string;
  litres: number;
  // Height against the week's highest day, never below 2 % so an empty day still shows.
  heightPct: number;
}

export function weekBars(days: DayTotal[], today: string): WeekBar[] {
  const week = lastDays(today, 7).map((day) => dayOf(days, day));
  const highest = Math.max(0, ...week.map((d) => d.litres));
  return week.map(({ date, litres }) => {
    const share = highest > 0 ? (litres / highest) * 100 : 0;
    return { day: date, litres, heightPct: Math.max(2, Math.round(share)) };
  });
}
