// The milk screen's own rules, kept pure so they are tested as tables.
import { round2 } from '../ui/money';

export const SESSIONS = ['morning', 'afternoon', 'evening'] as const;
export type Session = (typeof SESSIONS)[number];
export const MAX_LITRES = 60;

// The milking a screen opens on: morning before 12:00, afternoon before
// 16:00, evening after.
export function sessionForHour(hour: number): Session {
  if (hour < 12) return 'morning';
  if (hour < 16) return 'afternoon';
  return 'evening';
}

// One rounding for money on every screen: the core's (see ui/money).
export { round2 };

// A typed litres entry: digits with an optional decimal part (a comma counts
// as the point), above 0 and at most 60 once rounded to hundredths. Empty is
// "not filled"; anything else is refused.
export type LitresEntry = { kind: 'empty' } | { kind: 'ok'; litres: number } | { kind: 'bad' };
export function readLitres(text: string): LitresEntry {
  const s = text.trim().replace(',', '.');
  if (s === '') return { kind: 'empty' };
  if (!/^\d+(\.\d+)?$/.test(s)) return { kind: 'bad' };
  const litres = round2(Number(s));
  if (!(litres > 0) || litres > MAX_LITRES) return { kind: 'bad' };
  return { kind: 'ok', litres };
}

// Test results typed beside the litres: fat 0 to 20, SCC a whole number.
export function readFat(text: string): number | null | 'bad' {
  const s = text.trim().replace(',', '.');
  if (s === '') return null;
  if (!/^\d+(\.\d*)?$/.test(s)) return 'bad';
  const n = round2(Number(s));
  return n <= 20 ? n : 'bad';
}
export function readScc(text: string): number | null | 'bad' {
  const s = text.trim();
  if (s === '') return null;
  if (!/^\d+$/.test(s)) return 'bad';
  const n = Number(s);
  return n <= 10_000_000 ? n : 'bad';
}

export interface EligibleAnimal {
  status: string;
  sex: string;
  life_stage: string | null;
}
const NOT_MILKED = ['calf', 'weaning', 'heifer', 'yearling', 'breeding_age', 'bull', 'steer', 'dry_cow'];
// An active animal that is not male and whose stage is not one that is never milked.
export function isMilkEligible(a: EligibleAnimal): boolean {
  return a.status === 'active' && a.sex !== 'male' && (!a.life_stage || !NOT_MILKED.includes(a.life_stage));
}

// The animals the screen lists: milk-eligible active animals, or every
// active animal when none is eligible or when asked for.
export function listedAnimals<T extends EligibleAnimal>(animals: T[], showAll: boolean): { shown: T[]; others: number } {
  const active = animals.filter((a) => a.status === 'active');
  const eligible = active.filter(isMilkEligible);
  if (eligible.length === 0 || showAll) return { shown: active, others: active.length - eligible.length };
  return { shown: eligible, others: active.length - eligible.length };
}

// Milk not accounted for, as the screen recomputes it while the person
// types: litres to 2 decimals, the share of produced to 1 decimal, and its band.
export type Band = 'none' | 'ok' | 'watch' | 'high';
export interface Shrink {
  litres: number;
  pct: number | null;
  band: Band;
}
export function bandOf(pct: number | null): Band {
  if (pct === null) return 'none';
  const a = Math.abs(pct);
  if (a <= 2) return 'ok';
  if (a <= 4) return 'watch';
  return 'high';
}
export function shrinkOf(produced: number, sold: number, calves: number, home: number, discarded: number): Shrink {
  const h = (n: number) => Math.round(n * 100);
  const thousandths = (h(produced) - h(calves) - h(home) - h(discarded)) * 10 - Math.round(sold * 1000);
  const litres = round2(thousandths / 1000);
  const pct = h(produced) === 0 ? null : Math.floor((litres / produced) * 1000 + 0.5) / 10;
  return { litres, pct, band: bandOf(pct) };
}

// A day's use box: empty is 0; otherwise a number from 0 to 100000.
export function readUse(text: string): number | null {
  const s = text.trim().replace(',', '.');
  if (s === '') return 0;
  if (!/^\d+(\.\d*)?$/.test(s)) return null;
  const n = Number(s);
  return n <= 100_000 ? n : null;
}

// The suggested discard is offered when there is some and it differs from
// the typed amount by more than 0.05 L.
export function offersDiscard(suggested: number, typed: number | null): boolean {
  return suggested > 0 && (typed === null || Math.abs(suggested - typed) > 0.05);
}

// Dates as the farm writes them, counted in whole days.
export function addDays(day: string, n: number): string {
  const d = new Date(`${day}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() + n);
  return d.toISOString().slice(0, 10);
}
export function lastDays(today: string, count: number): string[] {
  return Array.from({ length: count }, (_, i) => addDays(today, i - count + 1));
}

export interface MilkRecord {
  id: string;
  animal_id: string;
  date: string;
  session: string | null;
  volume_liters: number;
  fat_pct: number | null;
  protein_pct: number | null;
  scc: number | null;
}

// Litres per day, summed in hundredths.
export function litresByDay(records: MilkRecord[]): Map<string, number> {
  const sums = new Map<string, number>();
  for (const r of records) sums.set(r.date, (sums.get(r.date) ?? 0) + Math.round(r.volume_liters * 100));
  return new Map([...sums].map(([d, h]) => [d, h / 100]));
}
export function animalsMilked(records: MilkRecord[], day: string): number {
  return new Set(records.filter((r) => r.date === day).map((r) => r.animal_id)).size;
}
// The record of an animal's slot on a day and milking (a missing milking is morning).
export function slotRecord(records: MilkRecord[], animalId: string, day: string, session: Session): MilkRecord | undefined {
  return records.find((r) => r.animal_id === animalId && r.date === day && (r.session ?? 'morning') === session);
}

// Tags compared as written on paper: upper case, letters and digits only;
// failing that, by their digits alone without leading zeros when exactly
// one animal matches.
function letters(s: string): string {
  return s.toUpperCase().replace(/[^\p{L}\p{N}]/gu, '');
}
function digits(s: string): string {
  return s.replace(/\D/g, '').replace(/^0+/, '');
}
export function matchTag<T extends { tag_id: string }>(written: string, animals: T[]): T | null {
  const w = letters(written);
  if (w !== '') {
    const exact = animals.find((a) => letters(a.tag_id) === w);
    if (exact) return exact;
  }
  const d = digits(written);
  if (d === '') return null;
  const byDigits = animals.filter((a) => digits(a.tag_id) === d);
  return byDigits.length === 1 ? (byDigits[0] ?? null) : null;
}

// One line read from a photo as the person checks it.
export interface ReviewRow {
  key: number;
  written: string;
  animalId: string;
  litres: string;
  session: Session;
  date: string;
  unclear: boolean;
  include: boolean;
}
export type Warning = 'unclear' | 'noAnimal' | 'noLitres' | 'over60' | 'twice' | 'replaces' | 'future';
// The warnings of each row; all but `unclear` and `replaces` block saving
// until fixed or the row is left out.
export function rowWarnings(rows: ReviewRow[], records: MilkRecord[], latestDay: string): Map<number, Warning[]> {
  const out = new Map<number, Warning[]>();
  const slots = new Map<string, number>();
  for (const r of rows)
    if (r.include && r.animalId) {
      const k = `${r.animalId}|${r.date}|${r.session}`;
      slots.set(k, (slots.get(k) ?? 0) + 1);
    }
  for (const r of rows) {
    const w: Warning[] = [];
    if (r.unclear) w.push('unclear');
    if (!r.animalId) w.push('noAnimal');
    const l = readLitres(r.litres);
    const typed = Number(r.litres.trim().replace(',', '.'));
    if (l.kind === 'empty' || (l.kind === 'bad' && !(typed > MAX_LITRES))) w.push('noLitres');
    if (l.kind === 'bad' && typed > MAX_LITRES) w.push('over60');
    if (r.animalId && (slots.get(`${r.animalId}|${r.date}|${r.session}`) ?? 0) > 1) w.push('twice');
    if (r.animalId && slotRecord(records, r.animalId, r.date, r.session)) w.push('replaces');
    if (r.date > latestDay) w.push('future');
    out.set(r.key, w);
  }
  return out;
}
export function blocks(w: Warning): boolean {
  return w !== 'unclear' && w !== 'replaces';
}
