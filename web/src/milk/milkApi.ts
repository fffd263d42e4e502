import { postForm, request } from '../api/client';
import type { MilkRecord, Session } from './rules';

// The milk routes as the screens call them.

// One day's milk: the litres of its records and the animals that gave them.
export interface DayTotal {
  date: string;
  litres: number;
  animals: number;
}

// Every day from `since` to `until` (at most 366), oldest first, with 0 for
// a day without records: one row per day, however big the farm.
export function dailyTotals(since: string, until: string): Promise<{ days: DayTotal[] }> {
  return request('GET', `/api/milk/days?${new URLSearchParams({ since, until }).toString()}`);
}

export interface DayBalance {
  day: string;
  ready: boolean;
  saved: boolean;
  note: string | null;
  suggestedDiscard: { litres: number; animals: number };
  produced: number;
  sold: number;
  calves: number;
  home: number;
  discarded: number;
  shrink: number;
  shrinkPct: number | null;
  band: 'none' | 'ok' | 'watch' | 'high';
  // Animals whose milk of this day is withheld: the milkings, and the first
  // safe milking after them.
  withdrawals: MilkWithdrawal[];
}

export interface MilkWithdrawal {
  animal_id: string;
  sessions: Session[];
  until: string;
  until_time: string;
}

export interface MilkRow {
  id?: string;
  animal_id: string;
  date: string;
  session: Session;
  litres: number;
  fat_pct?: number;
  scc?: number;
}
export interface SaveAnswer {
  ok: true;
  added: number;
  replaced: number;
}

export interface ReadLine {
  tag: string;
  session: Session | null;
  litres: number | null;
  date: string | null;
  unclear: boolean;
  note: string | null;
}
export interface ReadAnswer {
  lines: ReadLine[];
  truncated: boolean;
}

export interface RecordsPage {
  records: MilkRecord[];
  // True when more records follow; `next` is then passed back as `after`.
  truncated: boolean;
  next: string | null;
}

// The core lists a page of records at a time; the screens want the whole
// span, so this follows the pages to the end.
export async function listRecords(since: string, until?: string): Promise<{ records: MilkRecord[] }> {
  const records: MilkRecord[] = [];
  let after: string | null = null;
  do {
    const q = new URLSearchParams({ since });
    if (until) q.set('until', until);
    if (after) q.set('after', after);
    const page = await request<RecordsPage>('GET', `/api/milk/records?${q.toString()}`);
    records.push(...page.records);
    after = page.next ?? null;
  } while (after);
  return { records };
}

// Typed rows (with test results), 1 to 1000 per call.
export function saveRecords(rows: MilkRow[]): Promise<SaveAnswer> {
  return request('PUT', '/api/milk/records', { rows });
}

// Rows checked from a photo: animal, day, milking and litres only.
export function saveChecked(rows: MilkRow[]): Promise<SaveAnswer> {
  return request('POST', '/api/milk/save', {
    rows: rows.map(({ animal_id, date, session, litres }) => ({ animal_id, date, session, litres })),
  });
}

export function getBalance(day: string): Promise<DayBalance> {
  return request('GET', `/api/milk/balance?day=${encodeURIComponent(day)}`);
}

export interface DayUse {
  day: string;
  calves_l: number;
  home_l: number;
  discarded_l: number;
  note?: string;
}
export function saveDayUse(use: DayUse): Promise<DayBalance> {
  return request('PUT', '/api/milk/balance', use);
}

// The photo goes as a form with one file; the answer is what was read.
export function readPhoto(photo: Blob, name: string): Promise<ReadAnswer> {
  const form = new FormData();
  form.append('image', photo, name);
  return postForm<ReadAnswer>('/api/milk/read-image', form);
}
