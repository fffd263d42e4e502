import type { BudgetLine } from './cropsApi';

// The budget form's live figures, as the core works them out on save.

export interface DraftLine {
  category: string;
  item: string;
  qty: string;
  unit: string;
  rate: string;
  day: string;
}

const num = (s: string) => {
  const n = Number(s.trim());
  return s.trim() !== '' && Number.isFinite(n) ? n : 0;
};

// Lines with an item; a number that cannot be read counts as 0.
export function linesOf(draft: DraftLine[]): BudgetLine[] {
  return draft
    .filter((l) => l.item.trim() !== '')
    .map((l) => ({ category: l.category, item: l.item.trim(), unit: l.unit, qty_per_acre: num(l.qty), rate: num(l.rate), day_offset: Math.round(num(l.day)) }));
}

export function summary(lines: BudgetLine[], acres: number, target: number) {
  const perAcre = Math.round(lines.reduce((s, l) => s + l.qty_per_acre * l.rate, 0));
  const byCategory = new Map<string, number>();
  for (const l of lines) byCategory.set(l.category, (byCategory.get(l.category) ?? 0) + l.qty_per_acre * l.rate);
  let biggest: string | null = null;
  for (const [c, v] of byCategory) if (biggest === null || v > byCategory.get(biggest)!) biggest = c;
  return {
    perAcre,
    total: Math.round(perAcre * acres),
    perTonne: target > 0 ? Math.round(perAcre / target) : null,
    biggest,
  };
}

export function toDraft(lines: BudgetLine[]): DraftLine[] {
  return lines.map((l) => ({ category: l.category, item: l.item, qty: String(l.qty_per_acre), unit: l.unit, rate: String(l.rate), day: String(l.day_offset) }));
}
