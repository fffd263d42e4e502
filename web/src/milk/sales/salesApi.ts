import { postForm, request } from '../../api/client';

// The milk sales routes as the screen calls them.

export type Basis = 'litre' | 'ts' | 'fat_snf';
export type Cycle = 'weekly' | 'fortnightly' | 'monthly';
export type Shift = 'day' | 'morning' | 'evening';
export type LineType =
  | 'volume_bonus' | 'quality_bonus' | 'chilling' | 'seasonal' | 'other_incentive'
  | 'transport' | 'testing' | 'rejection' | 'advance' | 'tax' | 'other_deduction';

export interface Buyer {
  id: string;
  name: string;
  phone: string | null;
}

export interface RateCard {
  id: string;
  party_id: string;
  effective_from: string;
  basis: Basis;
  base_rate: number;
  standard_ts: number | null;
  standard_fat: number | null;
  standard_snf: number | null;
  fat_rate: number | null;
  snf_rate: number | null;
  cycle: Cycle;
  note: string | null;
}

export interface Delivery {
  id: string;
  party_id: string;
  day: string;
  shift: Shift;
  litres: number;
  fat: number | null;
  snf: number | null;
  lr: number | null;
  ts: number | null;
  rejected: number | null;
  reject_reason: string | null;
  rate: number;
  amount: number;
  undone: boolean;
  entry_id: string | null;
}

export interface SlipLine {
  statement_id?: string;
  line_no?: number;
  kind?: 'incentive' | 'deduction';
  type: LineType;
  label: string;
  relates_from: string | null;
  relates_to: string | null;
  amount: number;
}

export interface Slip {
  id: string;
  party_id: string;
  period_from: string;
  period_to: string;
  slip_ref: string | null;
  slip_date: string;
  buyer_litres: number | null;
  buyer_amount: number;
  our_litres: number;
  our_amount: number;
  received: number;
  received_into: 'cash' | 'bank' | 'wallet' | null;
  note: string | null;
  undone: boolean;
  entry_id: string | null;
  lines: SlipLine[];
}

export interface Sales {
  from: string;
  to: string;
  today: string;
  buyers: Buyer[];
  terms: RateCard[];
  deliveries: Delivery[];
  statements: Slip[];
}

export interface SlipDraft {
  period_from: string | null;
  period_to: string | null;
  slip_ref: string | null;
  slip_date: string | null;
  litres: number | null;
  fat: number | null;
  snf: number | null;
  milk_amount: number | null;
  net_paid: number | null;
  lines: { type: LineType; label: string; amount: number; for_from: string | null; for_to: string | null }[];
  mismatch: number | null;
}

export function newKey(): string {
  return crypto.randomUUID();
}

export function getSales(from: string, to: string): Promise<Sales> {
  const q = new URLSearchParams({ from, to });
  return request('GET', `/api/milk/sales?${q.toString()}`);
}

export function addCompany(name: string): Promise<{ party: Buyer }> {
  return request('POST', '/api/finance/parties', { kind: 'buyer', name });
}

export interface CardBody {
  party_id: string;
  effective_from: string;
  basis: Basis;
  base_rate: string;
  standard_ts?: string;
  standard_fat?: string;
  standard_snf?: string;
  fat_rate?: string;
  snf_rate?: string;
  cycle: Cycle;
  note?: string;
}
export function saveCard(card: CardBody): Promise<{ ok: true }> {
  return request('POST', '/api/milk/sales', { action: 'terms', ...card });
}

export interface DeliveryBody {
  key: string;
  party_id: string;
  day: string;
  shift: Shift;
  litres: string;
  fat?: string;
  snf?: string;
  lr?: string;
  rejected?: string;
  reject_reason?: string;
  rate?: string;
}
export function saveDelivery(d: DeliveryBody): Promise<{ ok: true; id: string; rate: number; amount: number; duplicate?: true }> {
  return request('POST', '/api/milk/sales', { action: 'delivery', ...d });
}

export interface SlipBody {
  key: string;
  party_id: string;
  period_from: string;
  period_to: string;
  slip_date: string;
  slip_ref?: string;
  buyer_litres?: string;
  buyer_amount: string;
  lines: { type: LineType; label: string; amount: string; relates_from: string; relates_to: string }[];
  received?: string;
  received_into?: 'cash' | 'bank' | 'wallet';
}
export function saveSlip(s: SlipBody): Promise<{ ok: true; id: string; ourLitres?: number; ourAmount?: number; duplicate?: true }> {
  return request('POST', '/api/milk/sales', { action: 'statement', ...s });
}

export function undoSale(kind: 'delivery' | 'statement', id: string): Promise<{ ok: true; undoEntryId: string | null }> {
  return request('POST', '/api/milk/sales', { action: 'undo', kind, id });
}

// A photo (already made smaller) and/or a pasted message.
export function readSlip(partyId: string, text: string, photo: Blob | null): Promise<{ draft: SlipDraft }> {
  const form = new FormData();
  if (photo) form.append('image', photo, 'slip.jpg');
  form.append('text', text);
  form.append('party_id', partyId);
  return postForm('/api/milk/sales/read-slip', form);
}
