import { postForm, request } from '../api/client';
import type { MilkRecord, Session } from './rules';

// The milk routes as the screens call them.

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

export function listRecords(since: string, until?: string): Promise<{ records: MilkRecord[] }> {
  const q = new URLSearchParams({ since });
  if (until) q.set('until', until);
  return request('GET', `/api/milk/records?${q.toString()}`);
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
