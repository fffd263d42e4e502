import { litresText } from './format';
import { addDays, animalsMilked, lastDays, litresByDay, type MilkRecord } from './rules';

export interface MilkTodayFigure {
  litres: number;
  hint: { kind: 'notYet' } | { kind: 'milked'; count: number } | { kind: 'yesterday'; litres: number };
  // Today against yesterday when both have milk and they differ; more milk is good.
  change: { text: string; up: boolean } | null;
}

// Home's "Milk today" figure from the records of the last days.
export function milkToday(records: MilkRecord[], today: string): MilkTodayFigure {
  const byDay = litresByDay(records);
  const litres = byDay.get(today) ?? 0;
  const yesterday = byDay.get(addDays(today, -1)) ?? 0;
  if (litres === 0) return { litres, hint: { kind: 'notYet' }, change: null };
  if (yesterday === 0) return { litres, hint: { kind: 'milked', count: animalsMilked(records, today) }, change: null };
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

export function weekBars(records: MilkRecord[], today: string): WeekBar[] {
  const byDay = litresByDay(records);
  const days = lastDays(today, 7);
  const highest = Math.max(0, ...days.map((d) => byDay.get(d) ?? 0));
  return days.map((day) => {
    const litres = byDay.get(day) ?? 0;
    const share = highest > 0 ? (litres / highest) * 100 : 0;
    return { day, litres, heightPct: Math.max(2, Math.round(share)) };
  });
}
