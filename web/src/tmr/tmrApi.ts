import { request } from '../api/client';

// GET and POST /api/tmr as the TMR screen calls them. The core works out
// each group's batch, the intake and what is due; the page shows them.

export interface BatchRow {
  feed_key: string;
  per_head: number;
  kg: number;
}

export interface Batch {
  rows: BatchRow[];
  total_kg: number;
  dm_pct: number;
}

export interface FedRow {
  feed_key: string;
  kg: number;
  move_id: string | null;
}

export interface Feeding {
  id: string;
  group_id: string;
  feed_date: string;
  planned: { feed_key: string; kg: number }[];
  fed: FedRow[];
  as_planned: boolean;
  head: number;
  refused_kg: number | null;
  ration_name: string | null;
  note: string | null;
  undone_at: string | null;
  total_kg: number;
  intake: { as_fed: number; dm: number | null } | null;
  group_name: string;
}

export interface Group {
  id: string;
  name: string;
  head: number;
  ration_id: string | null;
  allowance: number;
  note: string | null;
  active: boolean;
  ration: { id: string; name: string } | null;
  batch: Batch | null;
  dm_due: { feed_key: string; last: string | null; days: number | null }[];
  today: Feeding[];
}

export interface Tmr {
  can: { view: boolean; manage: boolean };
  feeds: { key: string; name: string; local: string; kind: string }[];
  feed_store: boolean;
  rations: { id: string; name: string; in_use: boolean }[];
  groups: Group[];
  suggestions: { name: string; head: number }[];
  recent: Feeding[];
}

export const getTmr = () => request<Tmr>('GET', '/api/tmr');

export interface GroupBody {
  id?: string;
  name: string;
  head: number;
  ration_id: string | null;
  allowance: number;
  note?: string;
}
export const saveGroup = (body: GroupBody) => request<{ ok: true; group: Group }>('POST', '/api/tmr', { action: 'group', ...body });
export const setGroupActive = (id: string, active: boolean) =>
  request<{ ok: true; group: Group }>('POST', '/api/tmr', { action: active ? 'restore' : 'archive', id });

export interface FedBody {
  group_id: string;
  date: string;
  request_key: string;
  note?: string;
  head?: number;
  refused_kg?: number;
  lines?: { feed_key: string; kg: number }[];
}
export const recordFeeding = (body: FedBody) => request<{ ok: true; feeding: Feeding }>('POST', '/api/tmr', { action: 'fed', ...body });
export const undoFeeding = (id: string) => request<{ ok: true; feeding: Feeding }>('POST', '/api/tmr', { action: 'undo', id });
