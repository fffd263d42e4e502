import { CATEGORIES, ITEMS } from '../crops/catalogue';
import type { Budget, Field, Plan, Sowing } from '../crops/cropsApi';
import { readAmount, readQuantity, valueOf } from '../ui/typedNumber';
import { cents } from './money';

// Money out for a crop: one reason per crop cost category. Such an entry is
// a cost record of the crop (it joins the crop's cost sheet, and the crop
// service posts it), not a plain money-out entry.

export const CROP_REASONS = CATEGORIES.map((c) => `crop_${c}`);
export const ITEM_UNITS = ['acre', 'bag', 'kg', 'litre', 'hour', 'man-day', 'irrigation', 'trolley', 'trip', 'tonne', 'maund'] as const;
const RECENT_DAYS = 90;

export function isCropReason(reason: string): boolean {
  return reason.startsWith('crop_') && CROP_REASONS.includes(reason);
}

export function cropCategory(reason: string): string {
  return reason.slice('crop_'.length);
}

export function itemSuggestions(reason: string): string[] {
  return ITEMS[cropCategory(reason)] ?? [];
}

export interface CropChoice {
  // "s:" and a sowing id, or "b:" and a budget id.
  value: string;
  crop: string;
  field: string | null;
  season: string;
  note: 'planned' | 'finished' | 'budget' | null;
}

function daysBefore(day: string, n: number): string {
  const d = new Date(`${day}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() - n);
  return d.toISOString().slice(0, 10);
}

function recentOrRunning(s: Sowing, today: string): boolean {
  if (s.status === 'planned' || s.status === 'active') return true;
  return s.ended_on !== null && s.ended_on >= daysBefore(today, RECENT_DAYS);
}

// Which crops a cost may go to: with the money ability, the crops on the plan
// that are planned, growing or ended within 90 days; with the manage
// ability also the budgets whose crop and season are not on the plan yet.
export function cropChoices(plan: Plan | null, budgets: Budget[], today: string): CropChoice[] {
  if (!plan || !plan.can.money) return [];
  const sowings: CropChoice[] = plan.sowings
    .filter((s) => recentOrRunning(s, today))
    .map((s) => ({
      value: `s:${s.id}`,
      crop: s.crop,
      field: s.field_name,
      season: s.season_label,
      note: s.status === 'planned' ? 'planned' : s.status === 'active' ? null : 'finished',
    }));
  if (!plan.can.manage) return sowings;
  const onPlan = new Set(plan.sowings.map((s) => `${s.crop}|${s.season_label}`));
  const fromBudgets: CropChoice[] = budgets
    .filter((b) => !onPlan.has(`${b.crop}|${b.season_label}`))
    .map((b) => ({ value: `b:${b.id}`, crop: b.crop, field: null, season: b.season_label, note: 'budget' }));
  return [...sowings, ...fromBudgets];
}

export function activeFields(plan: Plan | null): Field[] {
  return plan ? plan.fields.filter((f) => f.is_active) : [];
}

// The crop part of the form as typed.
export interface CropPart {
  crop: string;
  cropField: string;
  item: string;
  quantity: string;
  unit: string;
}

export function cropPartReady(p: CropPart): boolean {
  if (!p.crop || p.item.trim() === '') return false;
  return !p.crop.startsWith('b:') || p.cropField !== '';
}

// A budget goes on the plan with its own crop, season, sowing day and target
// yield, on no more acres than the field has.
export function sowingFromBudget(b: Budget, field: Field): Record<string, unknown> {
  return {
    field_id: field.id,
    crop: b.crop,
    season_label: b.season_label,
    planned_sow_on: b.planned_sow_on,
    acres: Math.min(b.acres, field.acres),
    ...(b.target_t_per_acre > 0 ? { expected_t_per_acre: b.target_t_per_acre } : {}),
  };
}

// The cost record sent for a crop reason: quantity and unit only when both
// are given, and then the rate is the amount over the quantity in paise.
export function cropCostBody(
  e: CropPart & { key: string; date: string; reason: string; amount: string; paid: string; note: string },
  sowingId: string,
  supplierId: string | null,
): Record<string, unknown> {
  const typedQty = readQuantity(e.quantity);
  const typedAmount = readAmount(e.amount);
  const qty = valueOf(typedQty);
  const amount = valueOf(typedAmount);
  const measured = qty > 0 && e.unit !== '';
  const note = e.note.trim();
  return {
    action: 'cost',
    key: e.key,
    date: e.date,
    sowing_id: sowingId,
    category: cropCategory(e.reason),
    item: e.item.trim(),
    ...(measured && typedQty.kind === 'ok' ? { quantity: typedQty.text, unit: e.unit, rate: cents(amount / qty) / 100 } : {}),
    amount: typedAmount.kind === 'ok' ? typedAmount.text : e.amount.trim(),
    paid: e.paid,
    ...(e.paid === 'credit' && supplierId ? { party_id: supplierId } : {}),
    ...(note ? { note } : {}),
  };
}
