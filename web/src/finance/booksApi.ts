import { request } from '../api/client';

export interface PeriodAnswer {
  role: string;
  lockedThrough: string | null;
  baseValues: { calf: number; heifer: number; adult: number };
  inStore: { feed: number; medicine: number };
  parties: { id: string; kind: string; name: string }[];
  year: { from: string; to: string };
  lastYearClosed: string | null;
}

export interface PeriodResult {
  ok: boolean;
  id?: string;
  unchanged?: boolean;
  saved?: boolean;
  lockedThrough?: string | null;
}

export const getPeriod = () => request<PeriodAnswer>('GET', '/api/finance/period');
export const postPeriod = (body: Record<string, unknown>) => request<PeriodResult>('POST', '/api/finance/period', body);

// A fresh key per sent form: a repeated send of the same form is a replay.
export function newKey(): string {
  return crypto.randomUUID();
}

export interface RecentEntry {
  id: string;
  voucher_no: number;
  date: string;
  kind: string;
  memo: string | null;
  amount: number;
  direction: 'in' | 'out' | 'none';
  reversed: boolean;
  is_reversal: boolean;
}

export const getRecent = () => request<{ recent: RecentEntry[] }>('GET', '/api/finance/summary').then((s) => s.recent);
export const reverseEntry = (id: string) =>
  request<{ ok: boolean; id: string | null }>('POST', `/api/finance/entries/${encodeURIComponent(id)}/reverse`);

// Starting balances, closings, reversals and entries already reversed have
// no undo.
export function canUndo(e: RecentEntry): boolean {
  return !e.reversed && !e.is_reversal && e.kind !== 'opening' && e.kind !== 'closing';
}
