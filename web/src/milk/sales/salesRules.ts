import { problemKey, readAmount, readQuantity, type TypedNumber } from '../../ui/typedNumber';
import type { Basis, Cycle, Delivery, LineType, RateCard, Slip } from './salesApi';
import { round2 } from '../../ui/money';

// The rules the milk sales screen shows before anything is saved. The core
// prices and checks every save itself; these only preview it.

export const INCENTIVES: LineType[] = ['volume_bonus', 'quality_bonus', 'chilling', 'seasonal', 'other_incentive'];
export const DEDUCTIONS: LineType[] = ['transport', 'testing', 'rejection', 'advance', 'tax', 'other_deduction'];
export const CYCLE_DAYS: Record<Cycle, number> = { weekly: 7, fortnightly: 15, monthly: 30 };

export function isIncentive(type: LineType): boolean {
  return INCENTIVES.includes(type);
}

// One rounding for money on every screen: the core's (see ui/money).
export { round2 };

export function addDays(day: string, n: number): string {
  const d = new Date(`${day}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() + n);
  return d.toISOString().slice(0, 10);
}

// Numbers typed into the sales forms, read by the rules every form shares:
// a measure (litres, a test result) may take a lone comma as its point, so
// "7,25" is 7.25 while "1,500" litres is 1500; an amount of money takes a
// comma only between thousands. Null when blank or not readable.
const MEASURE_DECIMALS = 3;
const valueOrNull = (r: TypedNumber) => (r.kind === 'ok' ? r.value : null);
export function numberOf(text: string): number | null {
  return valueOrNull(readQuantity(text, MEASURE_DECIMALS));
}
export function moneyOf(text: string): number | null {
  return valueOrNull(readAmount(text));
}

// What is sent: the number written plainly ("1,500" as 1500), nothing when
// blank, and what cannot be read as typed, for the route to refuse.
const plain = (r: TypedNumber, typed: string) => (r.kind === 'ok' ? r.text : r.kind === 'empty' ? undefined : typed.trim());
export function sentMeasure(text: string): string | undefined {
  return plain(readQuantity(text, MEASURE_DECIMALS), text);
}
export function sentMoney(text: string): string | undefined {
  return plain(readAmount(text), text);
}

// The first typed number that cannot be read: the catalogue key of the
// sentence, with the label key of its field and the decimals allowed.
export interface Unreadable {
  key: string;
  field: string;
  n: number;
}
export function firstUnreadable(fields: [label: string, text: string, kind: 'amount' | 'quantity'][]): Unreadable | null {
  for (const [field, text, kind] of fields) {
    const n = kind === 'amount' ? 2 : MEASURE_DECIMALS;
    const r = kind === 'amount' ? readAmount(text) : readQuantity(text, n);
    if (r.kind === 'bad') return { key: problemKey(r.problem, kind), field, n };
  }
  return null;
}

export function lactometerSnf(lr: number, fat: number): number {
  return round2(0.25 * lr + 0.22 * fat + 0.72);
}

export interface Test {
  fat: number | null;
  snf: number | null;
  lr: number | null;
}
export type Preview = { rate: number; snf: number | null; ts: number | null; basis: Basis | null } | { refusal: 'needsTest' | 'noCard' };

function solids(test: Test, fromLr: boolean) {
  let snf = test.snf;
  if (snf === null && fromLr && test.lr !== null && test.fat !== null) snf = lactometerSnf(test.lr, test.fat);
  const ts = test.fat !== null && snf !== null ? round2(test.fat + snf) : null;
  return { snf, ts };
}

// The rate a delivery would get: a typed rate above 0, else the card's.
export function previewRate(card: RateCard | null, test: Test, typedRate: number | null): Preview {
  if (typedRate !== null && typedRate > 0) return { rate: round2(typedRate), ...solids(test, false), basis: null };
  if (!card) return { refusal: 'noCard' };
  const s = solids(test, true);
  if (card.basis === 'litre') return { rate: round2(card.base_rate), ...s, basis: card.basis };
  if (test.fat === null || s.snf === null || s.ts === null) return { refusal: 'needsTest' };
  if (card.basis === 'ts') return { rate: round2((card.base_rate * s.ts) / (card.standard_ts || 13)), ...s, basis: card.basis };
  const fat = test.fat;
  const rate = card.base_rate + (fat - (card.standard_fat ?? fat)) * (card.fat_rate ?? 0) + (s.snf - (card.standard_snf ?? s.snf)) * (card.snf_rate ?? 0);
  return { rate: rate < 0 ? 0 : round2(rate), ...s, basis: card.basis };
}

// The buyer's card with the latest start on or before the day.
export function cardInForce(terms: RateCard[], buyer: string, day: string): RateCard | null {
  let best: RateCard | null = null;
  for (const c of terms) if (c.party_id === buyer && c.effective_from <= day && (!best || c.effective_from > best.effective_from)) best = c;
  return best;
}

export function canSaveDelivery(litres: number | null, rejected: number | null, preview: Preview): boolean {
  return litres !== null && litres > 0 && (rejected ?? 0) <= litres && 'rate' in preview;
}

// Paise sums, so that rupees add up exactly.
const paise = (n: number) => Math.round(n * 100);

export function deliveryTotals(deliveries: Delivery[], buyer: string) {
  let count = 0;
  let litres = 0;
  let value = 0;
  for (const d of deliveries)
    if (d.party_id === buyer && !d.undone) {
      count++;
      litres += paise(d.litres) - paise(d.rejected ?? 0);
      value += paise(d.amount);
    }
  return { count, litres: litres / 100, value: value / 100 };
}

const covers = (s: Slip, d: Delivery) => !s.undone && s.party_id === d.party_id && s.period_from <= d.day && d.day <= s.period_to;

export function deliveryMark(d: Delivery, slips: Slip[]): 'undone' | 'onSlip' | 'undo' {
  if (d.undone) return 'undone';
  return slips.some((s) => covers(s, d)) ? 'onSlip' : 'undo';
}

export function slipSum(milk: number, lines: { type: LineType; amount: number }[]) {
  let incentives = 0;
  let deductions = 0;
  for (const l of lines) {
    if (isIncentive(l.type)) incentives += paise(l.amount);
    else deductions += paise(l.amount);
  }
  return { milk, incentives: incentives / 100, deductions: deductions / 100, total: (paise(milk) + incentives - deductions) / 100 };
}

// Money received that differs from what the slip should pay by a rupee or
// more stays owed by the company, or (paid more) is an advance from it.
export function receivedDifference(received: number, total: number): { kind: 'receivable' | 'advance'; amount: number } | null {
  const diff = (paise(total) - paise(received)) / 100;
  if (received <= 0 || Math.abs(diff) < 1) return null;
  return diff > 0 ? { kind: 'receivable', amount: diff } : { kind: 'advance', amount: -diff };
}

// The next slip's period: from the day after the buyer's latest active slip
// (six days ago when there is none), for the days of the card's cycle,
// ending today at the latest.
export function nextSlipPeriod(slips: Slip[], buyer: string, cycle: Cycle | null, today: string): { from: string; to: string } {
  let last: string | null = null;
  for (const s of slips) if (s.party_id === buyer && !s.undone && (!last || s.period_to > last)) last = s.period_to;
  let from = last ? addDays(last, 1) : addDays(today, -6);
  if (from > today) from = today;
  const end = addDays(from, CYCLE_DAYS[cycle ?? 'weekly'] - 1);
  return { from, to: end < today ? end : today };
}

export interface MatchRow {
  slip: Slip;
  yourLitres: number;
  slipLitres: number | null;
  litresDiff: number | null;
  incentives: number;
  deductions: number;
  perLitre: number | null;
  perLitreNet: number | null;
}

export function matchSlips(slips: Slip[]): MatchRow[] {
  return slips
    .filter((s) => !s.undone)
    .map((s) => {
      const sum = slipSum(s.buyer_amount, s.lines);
      const litres = s.buyer_litres ?? s.our_litres;
      return {
        slip: s,
        yourLitres: s.our_litres,
        slipLitres: s.buyer_litres,
        litresDiff: s.buyer_litres === null ? null : (paise(s.buyer_litres) - paise(s.our_litres)) / 100,
        incentives: sum.incentives,
        deductions: sum.deductions,
        perLitre: litres > 0 ? round2(s.buyer_amount / litres) : null,
        perLitreNet: litres > 0 ? round2(sum.total / litres) : null,
      };
    });
}

// Per buyer, the active deliveries that no active slip covers.
export function notOnASlip(deliveries: Delivery[], slips: Slip[]): { buyer: string; litres: number; amount: number; first: string }[] {
  const by = new Map<string, { litres: number; amount: number; first: string }>();
  for (const d of deliveries) {
    if (d.undone || slips.some((s) => covers(s, d))) continue;
    const row = by.get(d.party_id) ?? { litres: 0, amount: 0, first: d.day };
    row.litres += paise(d.litres) - paise(d.rejected ?? 0);
    row.amount += paise(d.amount);
    if (d.day < row.first) row.first = d.day;
    by.set(d.party_id, row);
  }
  return [...by].map(([buyer, r]) => ({ buyer, litres: r.litres / 100, amount: r.amount / 100, first: r.first }));
}
