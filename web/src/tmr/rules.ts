import { round2 } from '../ui/money';
import type { BatchRow } from './tmrApi';

// What the feeding dialog works out while a person types: the planned kg
// for the head that ate, whether the batch was changed, and what to send.

// One rounding for money on every screen: the core's (see ui/money).
export { round2 };

// Batch kg × head that ate / the group's head.
export function plannedFor(rows: BatchRow[], head: number, groupHead: number): number[] {
  return rows.map((r) => (groupHead > 0 ? round2((r.kg * head) / groupHead) : 0));
}

export function total(kgs: number[]): number {
  return round2(kgs.reduce((s, k) => s + (Number.isFinite(k) ? k : 0), 0));
}

// A kg differs from the batch by more than 0.05 kg.
export function changed(kgs: number[], planned: number[]): boolean {
  return kgs.some((k, i) => Math.abs(k - (planned[i] ?? 0)) > 0.05 + 1e-9);
}

export function eatenPerAnimal(fed: number, left: number, head: number): number | null {
  if (head <= 0 || fed <= 0) return null;
  return Math.max(0, fed - Math.max(0, left)) / head;
}

export function isWholeFromOne(text: string): boolean {
  return /^\s*\d+\s*$/.test(text) && Number(text) >= 1 && Number(text) <= 100000;
}

// The lines to send: every batch row with its kg, only when a kg differs
// from the batch or the head changed; otherwise the core uses the plan.
export function linesToSend(rows: BatchRow[], kgs: number[], batchKgs: number[], headChanged: boolean) {
  if (!headChanged && !changed(kgs, batchKgs)) return undefined;
  return rows.map((r, i) => ({ feed_key: r.feed_key, kg: round2(kgs[i] ?? 0) }));
}
