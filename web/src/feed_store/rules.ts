import { problemKey, readAmount, readQuantity } from '../ui/typedNumber';
import type { Action, Move, StockRow, Unit } from './storeApi';
import { round2 } from '../ui/money';

// What the Feed store screen works out for itself: the kilograms a typed
// quantity comes to (the same rounding the store keeps), the tiles, and the
// checks a record dialog makes before it sends.

export function kgPerUnit(unit: Unit, bagKg: number | null): number | null {
  if (unit === 'kg') return 1;
  if (unit === 'maund') return 40;
  if (unit === 'tonne') return 1000;
  return bagKg !== null && bagKg > 0 ? bagKg : null;
}

// One rounding for money on every screen: the core's (see ui/money).
export { round2 };

export function kgOf(qty: number, unit: Unit, bagKg: number | null): number {
  const per = kgPerUnit(unit, bagKg);
  if (per === null || !(qty > 0)) return 0;
  return round2(qty * per);
}

export interface Tiles {
  feeds: number;
  kg: number;
  worth: number | null;
  short: number;
}

// Sums in grams and paise, so many rows add up exactly.
export function tiles(stock: StockRow[], money: boolean): Tiles {
  let feeds = 0;
  let grams = 0;
  let paise = 0;
  let short = 0;
  for (const s of stock) {
    if (s.kg > 0) {
      feeds += 1;
      grams += Math.round(s.kg * 1000);
    }
    if (s.kg < 0) short += 1;
    paise += Math.round((s.value ?? 0) * 100);
  }
  return { feeds, kg: grams / 1000, worth: money ? paise / 100 : null, short };
}

export function tonnes(kg: number): string {
  return (kg / 1000).toFixed(2);
}

export function signedKg(kg: number): string {
  return `${kg > 0 ? '+' : kg < 0 ? '−' : ''}${Math.abs(kg).toFixed(2)}`;
}

export function signedRs(amount: number | null): string {
  if (amount === null || amount === 0) return '';
  return `${amount > 0 ? '+' : '−'}${Math.abs(amount).toFixed(2)}`;
}

export interface Form {
  action: Action;
  feed: string;
  unit: Unit;
  qty: string;
  bagKg: string;
  amount: string;
  paid: string;
  supplier: string;
}

// Quantities may take a lone comma as their point ("2,5" bags); a cost
// takes a comma only between thousands, so Rs 25,000 is never read as 25.
// Null when blank or not readable.
export function numberOf(text: string): number | null {
  const r = readQuantity(text, 3);
  return r.kind === 'ok' ? r.value : null;
}
export function moneyOf(text: string): number | null {
  const r = readAmount(text);
  return r.kind === 'ok' ? r.value : null;
}

// Why the typed cost cannot be read (its sentence's key), or null.
export function costProblem(f: Form): string | null {
  if (f.action !== 'purchase') return null;
  const r = readAmount(f.amount);
  return r.kind === 'bad' ? problemKey(r.problem, 'amount') : null;
}

// The refusal (a catalogue key) of a dialog before it sends, or null.
export function refusal(f: Form): string | null {
  if (f.feed === '') return 'store.refuse.feed';
  const qty = numberOf(f.qty);
  if (f.action === 'count') {
    if (qty === null || qty < 0) return 'store.refuse.count';
  } else if (qty === null || kgOf(qty, f.unit, numberOf(f.bagKg)) <= 0) {
    return 'store.refuse.qty';
  }
  if (f.action === 'purchase') {
    const amount = moneyOf(f.amount);
    if (amount === null || round2(amount) <= 0) return 'store.refuse.cost';
    if (f.paid === 'credit' && f.supplier === '') return 'store.refuse.supplier';
  }
  return null;
}

// One per opening of a dialog, so pressing Save twice records once.
export function newRequestKey(): string {
  const c = globalThis.crypto;
  if (c && typeof c.randomUUID === 'function') return `ui-${c.randomUUID()}`;
  let hex = '';
  for (let i = 0; i < 32; i++) hex += Math.floor(Math.random() * 16).toString(16);
  return `ui-${hex}`;
}

// The typed quantity under the kilograms, when it was not typed in kg.
export function typed(m: Move): { q: number; unit: Unit; bagKg: number | null } | null {
  if (m.qty_typed === null || m.unit_typed === null || m.unit_typed === 'kg') return null;
  return { q: m.qty_typed, unit: m.unit_typed, bagKg: m.bag_kg };
}
