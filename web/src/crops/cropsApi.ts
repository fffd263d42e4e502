import { request } from '../api/client';

// The crop routes as the screens call them. Ids go into paths encoded, so a
// typed or pasted id can never reach another route.

export interface CropInfo {
  key: string;
  name: string;
  season: string;
  type: string;
  sow: number[];
  cut: number[];
  t_per_acre: number;
  dm_pct: number;
  days_to_end: number;
  steps: number;
}

export interface Field {
  id: string;
  name: string;
  acres: number;
  tenure: 'owned' | 'leased';
  water: string;
  is_active: boolean;
  rent_per_acre_year: number | null;
}

export type SowingStatus = 'planned' | 'active' | 'finished' | 'abandoned';

export interface Sowing {
  id: string;
  field_id: string;
  field_name: string | null;
  crop: string;
  acres: number;
  season_label: string;
  planned_sow_on: string;
  sown_on: string | null;
  planned_harvest_on: string | null;
  ended_on: string | null;
  expected_t_per_acre: number | null;
  status: SowingStatus;
  notes: string | null;
  cost: number;
  held: number;
  sales: number;
  kg_cut: number;
  cuts_done: number;
}

export interface Step {
  id: string;
  sowing_id?: string;
  step_no: number;
  kind: string;
  label: string;
  day_offset: number;
  status: 'planned' | 'done' | 'skipped';
  done_on: string | null;
}

export interface Can {
  money: boolean;
  work: boolean;
  manage: boolean;
}

export interface Plan {
  role: string;
  can: Can;
  fields: Field[];
  sowings: Sowing[];
  steps: Step[];
  seasons: string[];
  catalogue: CropInfo[];
}

export interface CostRow {
  id: string;
  seq: number;
  step_id: string | null;
  cost_date: string;
  category: string;
  item: string;
  quantity: number | null;
  unit: string | null;
  rate: number | null;
  amount: number;
  paid: string;
  direct_expense: boolean;
  reverses_cost_id: string | null;
  undone: boolean;
}

export interface CutRow {
  id: string;
  seq: number;
  kind: 'cut' | 'loss';
  cut_on: string;
  kg: number;
  qty_entered: number | null;
  unit_entered: string | null;
  final: boolean;
  note: string | null;
  released_total: number | null;
  reverses_cut_id: string | null;
  undone: boolean;
}

export interface SaleRow {
  id: string;
  sold_on: string;
  what: 'fodder' | 'grain' | 'straw';
  kg: number | null;
  amount: number;
  paid: string;
  reverses_sale_id: string | null;
  undone: boolean;
}

export interface SowingPage {
  role: string;
  can: Can;
  sowing: Omit<Sowing, 'cost' | 'held' | 'sales' | 'kg_cut' | 'cuts_done'> & {
    field_acres: number | null;
    tenure: string | null;
    rent_per_acre_year: number | null;
  };
  steps: Step[];
  costs: CostRow[];
  cuts: CutRow[];
  sales: SaleRow[];
  held: Record<string, number>;
  lastRates: { item: string; unit: string; rate: number; date: string }[];
  suppliers: { id: string; name: string }[];
  buyers: { id: string; name: string }[];
}

export interface CostingRow {
  sowing_id: string;
  crop: string;
  field_name: string | null;
  season_label: string;
  status: SowingStatus;
  acres: number;
  start: string;
  end: string | null;
  cost: number;
  byCategory: Record<string, number>;
  sales: number;
  tonnes: number;
  perAcre: number;
  perTonne: number | null;
  perMaund: number | null;
  fullCost: number;
  fullPerTonne: number | null;
}

export interface Season {
  crop: string;
  season_label: string;
  acres: number;
  start: string;
}

export interface CompareSide {
  qtyPerAcre: number | null;
  rate: number | null;
  perAcre: number;
}

export interface Compare {
  seasons: string[];
  a: string | null;
  b: string | null;
  result: null | {
    categories: { category: string; a: number; b: number; aShare: number; bShare: number; change: number | null }[];
    items: { category: string; item: string; unit: string; a: CompareSide | null; b: CompareSide | null; aQtyAtBRate: number | null }[];
    totals: {
      a: number;
      b: number;
      change: number | null;
      yieldA: number | null;
      yieldB: number | null;
      perTonneA: number | null;
      perTonneB: number | null;
    };
  };
}

export interface Accounts {
  from: string;
  to: string;
  spent: { category: string; intoField: number; direct: number; lastYear: number }[];
  harvested: Record<string, number>;
  lost: number;
  sales: { fodder: number; grain: number; straw: number };
  netCost: number;
  tonnes: number;
  acresCropped: number;
  standingOpening: number;
  standingClosing: number;
  standing: {
    sowing_id: string;
    crop: string;
    field_name: string;
    season_label: string;
    acres: number;
    sown_on: string | null;
    planned_harvest_on: string | null;
    held: number;
  }[];
  growingCropsInBooks: number;
  payables: { id: string; name: string; owed: number; spentInPeriod: number }[];
}

export interface BudgetLine {
  category: string;
  item: string;
  qty_per_acre: number;
  unit: string;
  rate: number;
  day_offset: number;
}

export interface Budget {
  id: string;
  crop: string;
  season_label: string;
  planned_sow_on: string;
  acres: number;
  target_t_per_acre: number;
  notes: string | null;
  lines: BudgetLine[];
  totals: {
    perAcre: number;
    total: number;
    perTonne: number | null;
    byCategory: Record<string, number>;
    byMonth: { month: string; amount: number }[];
  };
  actual: { acres: number; tonnes: number; perAcreByCategory: Record<string, number>; perAcre: number };
}

export function newKey(): string {
  return crypto.randomUUID();
}

export const getPlan = () => request<Plan>('GET', '/api/crops');
export const getSowing = (id: string) => request<SowingPage>('GET', `/api/crops/sowings/${encodeURIComponent(id)}`);

export function setup<T = { ok: true; id?: string }>(action: string, body: Record<string, unknown>): Promise<T> {
  return request<T>('POST', '/api/crops/setup', { action, ...body });
}

export function recordCrop<T = { ok: true; id?: string; duplicate?: boolean }>(
  action: 'cost' | 'cut' | 'sale' | 'abandon',
  key: string,
  body: Record<string, unknown>,
): Promise<T> {
  return request<T>('POST', '/api/crops/records', { action, key, ...body });
}

export function undoRecord(id: string, type: 'cost' | 'cut' | 'sale', today: string) {
  return request<{ ok: true }>('POST', `/api/crops/records/${encodeURIComponent(id)}/undo`, { type, today });
}

function report<T>(params: Record<string, string | undefined>): Promise<T> {
  const q = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) if (v !== undefined && v !== '') q.set(k, v);
  return request<T>('GET', `/api/crops/reports?${q.toString()}`);
}

export const getCosting = (today: string, season?: string) =>
  report<{ sowings: CostingRow[]; seasons: Season[] }>({ report: 'costing', today, season });
export const getCompare = (crop: string, a?: string, b?: string) => report<Compare>({ report: 'compare', crop, a, b });
export const getAccounts = (from: string, to: string) => report<Accounts>({ report: 'accounts', from, to });
export const getBudgets = () => report<{ budgets: Budget[]; seasons: Season[] }>({ report: 'budgets' });
export const getDraft = (crop: string, season: string) =>
  report<{ from: string | null; lines: BudgetLine[] }>({ report: 'draft', crop, season });

export function addParty(kind: 'supplier' | 'buyer', name: string) {
  return request<{ party: { id: string; name: string } }>('POST', '/api/finance/parties', { kind, name });
}
