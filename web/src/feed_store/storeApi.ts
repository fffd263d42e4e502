import { request } from '../api/client';

// GET and POST /api/feed-store as the Feed store screen calls them. The
// core keeps the stock at its running average; the page only shows it.

export type Unit = 'kg' | 'maund' | 'bag' | 'tonne';
export type MoveKind = 'purchase' | 'own_crop' | 'other_in' | 'count_up' | 'feed_out' | 'loss' | 'count_down';
export type Action = 'purchase' | 'own_crop' | 'other_in' | 'feed_out' | 'loss' | 'count';
export type Paid = 'cash' | 'bank' | 'wallet' | 'credit';

export interface StoreFeed {
  key: string;
  name: string;
  local: string;
  kind: string;
}

export interface StockRow {
  feed_key: string;
  kg: number;
  value: number | null;
  average: number | null;
}

export interface Move {
  id: string;
  feed_key: string;
  move_date: string;
  kind: MoveKind;
  kg: number;
  amount: number | null;
  qty_typed: number | null;
  unit_typed: Unit | null;
  bag_kg: number | null;
  party_id: string | null;
  paid: Paid | null;
  entry_id: string | null;
  reverses_move_id: string | null;
  group_label: string | null;
  note: string | null;
  request_key: string | null;
  created_at: string;
  undone?: boolean;
  short?: boolean;
}

export interface Store {
  can: { money: boolean; book: boolean; work: boolean; manage: boolean };
  feeds: StoreFeed[];
  stock: StockRow[];
  moves: Move[];
}

export const getStore = () => request<Store>('GET', '/api/feed-store?limit=200');

export interface MoveBody {
  action: Action;
  feed_key: string;
  date: string;
  qty: number;
  unit: Unit;
  bag_kg?: number;
  amount?: number;
  paid?: Paid;
  party_id?: string;
  group_label?: string;
  note?: string;
  request_key: string;
}

export const recordMove = (body: MoveBody) => request<{ ok: true; record: Move }>('POST', '/api/feed-store', body);
export const undoMove = (id: string) => request<{ ok: true; record: Move }>('POST', '/api/feed-store', { action: 'undo', id });

export interface Supplier {
  id: string;
  kind: string;
  name: string;
}
export const getSuppliers = () =>
  request<{ parties: Supplier[] }>('GET', '/api/finance/parties').then((a) => a.parties.filter((p) => p.kind === 'supplier'));
