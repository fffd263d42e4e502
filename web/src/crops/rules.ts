import { t } from '../i18n/locale';
import type { CostRow, CropInfo, Plan, Sowing, Step } from './cropsApi';

// The crop screens' own rules, free of the page so they can be tested.

const DAY_MS = 86_400_000;

function utc(date: string): number {
  const [y, m, d] = date.split('-').map(Number);
  return Date.UTC(y!, m! - 1, d!);
}

export function addDays(date: string, days: number): string {
  return new Date(utc(date) + days * DAY_MS).toISOString().slice(0, 10);
}

export function daysBetween(from: string, to: string): number {
  return Math.round((utc(to) - utc(from)) / DAY_MS);
}

// A step's date follows the sowing: sown, else planned, plus its day.
export function stepDate(sowing: { sown_on: string | null; planned_sow_on: string }, step: Step): string {
  return addDays(sowing.sown_on ?? sowing.planned_sow_on, step.day_offset);
}

export interface DueStep {
  step: Step;
  sowing: Sowing;
  date: string;
  late: number; // days late; negative: days ahead
}

// Planned steps that are late or due within a week, earliest first.
export function dueThisWeek(plan: Pick<Plan, 'sowings' | 'steps'>, today: string): DueStep[] {
  const sowings = new Map(plan.sowings.map((s) => [s.id, s]));
  const due: DueStep[] = [];
  for (const step of plan.steps) {
    const sowing = sowings.get(step.sowing_id ?? '');
    if (!sowing || step.status !== 'planned') continue;
    if (sowing.status !== 'planned' && sowing.status !== 'active') continue;
    const date = stepDate(sowing, step);
    const late = daysBetween(date, today);
    if (late >= -7) due.push({ step, sowing, date, late });
  }
  return due.sort((a, b) => (a.date < b.date ? -1 : a.date > b.date ? 1 : a.step.step_no - b.step.step_no));
}

// Whether "Done" is offered: not for cuts (a cut is recorded), nor for the
// sowing step of a crop not yet sown (sowing marks it).
export function canMarkDone(d: DueStep): boolean {
  if (d.step.kind === 'cut') return false;
  return !(d.sowing.status === 'planned' && d.step.kind === 'seed' && d.step.day_offset === 0);
}

export function seasonLabel(date: string, crop: CropInfo | undefined): string {
  const year = Number(date.slice(0, 4));
  const month = Number(date.slice(5, 7));
  const two = (n: number) => String(((n % 100) + 100) % 100).padStart(2, '0');
  // A suggestion for a text the farm keeps: written in the language shown.
  if (month >= 9) return t('crops.season.rabi', { years: `${year}-${two(year + 1)}` });
  if (month <= 3) return crop?.season === 'Rabi' ? t('crops.season.rabi', { years: `${year - 1}-${two(year)}` }) : t('crops.season.spring', { year });
  return t('crops.season.kharif', { year });
}

// Today when today is in a sowing month, else the first of the next one.
export function nextSowingDate(today: string, crop: CropInfo | undefined): string {
  if (!crop || crop.sow.length === 0) return today;
  const year = Number(today.slice(0, 4));
  const month = Number(today.slice(5, 7));
  if (crop.sow.includes(month)) return today;
  for (let step = 1; step <= 12; step++) {
    const wraps = month + step > 12;
    const m = wraps ? month + step - 12 : month + step;
    if (crop.sow.includes(m)) return `${wraps ? year + 1 : year}-${String(m).padStart(2, '0')}-01`;
  }
  return today;
}

// The rent a leased field's crop owes for its days in the field.
export function suggestedRent(rentPerAcreYear: number, acres: number, from: string, to: string): number {
  const days = Math.max(1, daysBetween(from, to));
  return Math.round((rentPerAcreYear * acres * days) / 365);
}

export const CUT_UNITS = { tonne: 1000, maund: 40, kg: 1 } as const;

// Kilograms of a cut typed in tonnes, maunds, kilograms or trolleys.
export function cutKg(qty: number, unit: string, trolleyKg: number): number {
  const per = unit === 'trolley' ? trolleyKg : (CUT_UNITS as Record<string, number>)[unit] ?? 1;
  return Math.round(qty * per * 100) / 100;
}

// The last cut is ticked when at most one planned cut step is left.
export function lastCutByDefault(steps: Step[]): boolean {
  return steps.filter((s) => s.kind === 'cut' && s.status === 'planned').length <= 1;
}

export interface SheetRow {
  category: string;
  amount: number;
  perAcre: number;
  perTonne: number | null;
  share: number;
}

// The cost sheet: every row counts (undo rows cancel their records), in the
// given order of categories.
export function costSheet(costs: CostRow[], order: readonly string[], acres: number, tonnes: number): SheetRow[] {
  const sums = new Map<string, number>();
  for (const c of costs) sums.set(c.category, Math.round(((sums.get(c.category) ?? 0) + c.amount) * 100) / 100);
  const total = [...sums.values()].reduce((a, b) => a + b, 0);
  return order
    .filter((c) => Math.abs(sums.get(c) ?? 0) >= 0.005)
    .map((category) => {
      const amount = sums.get(category)!;
      return {
        category,
        amount,
        perAcre: acres > 0 ? Math.round(amount / acres) : 0,
        perTonne: tonnes > 0 ? Math.round(amount / tonnes) : null,
        share: total !== 0 ? Math.round((amount / total) * 1000) / 10 : 0,
      };
    });
}

export function rupees(n: number): string {
  return `Rs ${Math.round(n).toLocaleString('en-PK')}`;
}

export function grouped(n: number, places = 1): string {
  return n.toLocaleString('en-PK', { minimumFractionDigits: places, maximumFractionDigits: places });
}

// A whole percent with its sign, or a dash.
export function changeText(change: number | null): string {
  if (change === null) return '—';
  return change > 0 ? `+${change}%` : `${change}%`;
}

// 1 July to 30 June of the farming year that holds `today`.
export function farmingYear(today: string, back = 0): { from: string; to: string } {
  const year = Number(today.slice(0, 4));
  const start = Number(today.slice(5, 7)) >= 7 ? year : year - 1;
  return { from: `${start - back}-07-01`, to: `${start - back + 1}-06-30` };
}
