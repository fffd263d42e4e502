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
