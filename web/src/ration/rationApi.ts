import { request } from '../api/client';

// GET and POST /api/ration as the ration screens call them. The core works
// out the needs, the evaluation and the suggestion; the page only shows them.

export type Kind =
  | 'green' | 'silage' | 'hay' | 'straw' | 'grain' | 'protein' | 'byproduct' | 'compound' | 'fat' | 'mineral' | 'additive';
export const KINDS: Kind[] = ['green', 'silage', 'hay', 'straw', 'grain', 'protein', 'byproduct', 'compound', 'fat', 'mineral', 'additive'];
export const VALUE_KEYS = ['cp', 'rup', 'ndf', 'adf', 'starch', 'fat', 'ash', 'ca', 'p', 'mg', 'k', 'na', 'cl', 's', 'de'] as const;
export type ValueKey = (typeof VALUE_KEYS)[number];

export interface Feed extends Record<ValueKey, number> {
  key: string;
  name: string;
  local?: string;
  kind: Kind;
  forage: boolean;
  legume?: boolean;
  dm: number;
  caAbs: number;
  inorganicP?: boolean;
  price: number | null;
  priceNote?: string;
  shrink: number;
  src: string;
  est?: string[];
  limit?: { kgDay?: number; pctDm?: number; why: string };
  warn?: string;
  aflatoxinRisk?: boolean;
}

export interface FeedRow {
  feed_key: string;
  custom: Feed | null;
  price_per_kg: number | null;
  price_unit: 'kg' | 'maund' | 'bag';
  unit_kg: number;
  price_on: string | null;
  dm: number | null;
  dm_on: string | null;
  overrides: Partial<Record<ValueKey, number>>;
  hidden: boolean;
}

export interface Group {
  species: 'cattle' | 'buffalo';
  cls: 'milking' | 'dry_far' | 'dry_close';
  bw: number;
  milk: number;
  fatPct: number;
  proteinPct: number;
  dim: number;
  older: number;
  bcs: number;
  pregDays: number;
  gain: number;
  maint: number;
  heat: 'none' | 'moderate' | 'severe';
  head: number;
  milkPrice: number;
}

export interface Line {
  feed: string;
  kg: number;
}

export interface Ration {
  id: string;
  name: string;
  grp: Group;
  lines: Line[];
  in_use: boolean;
  note: string | null;
  updated_at: string;
}

export interface HerdFigures {
  milking: number | null;
  dry: number | null;
  milkPerHead: number | null;
  fatPct: number | null;
  milkPrice: number | null;
}

export interface RationData {
  role: string;
  can: { money: boolean; manage: boolean; price?: boolean };
  rations: Ration[];
  feeds: FeedRow[];
  library: Feed[];
  herd: HerdFigures;
}

export type BarState = 'short' | 'low' | 'ok' | 'high' | 'over';
export interface Bar {
  key: string;
  label: string;
  supplied: number;
  need: number;
  unit: string;
  pct: number;
  state: BarState;
  detail: boolean;
}
export interface Fact {
  id: string;
  label: string;
  value: string;
  target: string;
  level: 'ok' | 'warn' | 'bad';
}
export interface Warning {
  id: string;
  level: 'bad' | 'warn' | 'info';
  text: string;
}
export interface SheetRow {
  key: string;
  name: string;
  kgHead: number;
  batch: number;
  running: number;
  parts?: { key: string; name: string; kgHead: number; batch: number }[];
}
export interface Evaluation {
  req: {
    dmi: number;
    energyUnit: 'NEL' | 'ME';
    energy: number;
    parts: { maintenance: number; milk: number; pregnancy: number; gain: number };
    cp: number;
    cpPct: number;
    mp: number | null;
  };
  totals: { asFed: number; dm: number; dmPct: number; cost: number; unpriced: string[] };
  bars: Bar[];
  milkByEnergy: number | null;
  milkByProtein: number | null;
  energy: number;
  feedEfficiency: number | null;
  waterLitres: number | null;
  money: {
    cost: number;
    income: number;
    iofc: number;
    feedShare: number | null;
    perLitre: number | null;
    perKgDm: number | null;
    breakEven: number | null;
    complete: boolean;
  };
  facts: Fact[];
  warnings: Warning[];
  sheet: { rows: SheetRow[]; kgHead: number; batch: number; dmPct: number; water: number };
}

export type Suggestion =
  | { ok: false; reason: string }
  | { ok: true; lines: Line[]; before: Evaluation; after: Evaluation };

export function loadRations(): Promise<RationData> {
  return request('GET', '/api/ration');
}

function post<T>(body: Record<string, unknown>): Promise<T> {
  return request('POST', '/api/ration', body);
}

export function evaluateRation(grp: Group, lines: Line[], allowance?: number): Promise<Evaluation> {
  return post<{ evaluation: Evaluation }>({ action: 'evaluate', grp, lines, allowance }).then((a) => a.evaluation);
}

export function suggestRation(grp: Group, lines: Line[], extra: string[]): Promise<Suggestion> {
  return post<{ suggestion: Suggestion }>({ action: 'suggest', grp, lines, extra }).then((a) => a.suggestion);
}

export function saveRation(r: { id?: string; name: string; grp: Group; lines: Line[]; in_use: boolean; note?: string | null }) {
  return post<{ id: string }>({ action: 'ration', ...r });
}
export const setInUse = (id: string, in_use: boolean) => post<{ id: string }>({ action: 'in_use', id, in_use });
export const deleteRation = (id: string) => post<{ id: string }>({ action: 'delete_ration', id });

export function savePrice(p: { feed_key: string; price: number | null; price_unit: 'kg' | 'maund' | 'bag'; unit_kg?: number; date: string }) {
  return post<{ feed_key: string; price_per_kg: number | null }>({ action: 'price', ...p });
}
export function saveFeed(f: { feed_key: string; dm?: number | null; overrides?: Partial<Record<ValueKey, number>>; hidden?: boolean; date: string }) {
  return post<{ feed_key: string }>({ action: 'feed', ...f });
}
export function saveCustomFeed(feed_key: string | null, feed: Omit<Feed, 'key'> & { key?: string }) {
  return post<{ feed_key: string }>({ action: 'custom_feed', feed_key, feed });
}
export const deleteFeed = (feed_key: string) => post<{ feed_key: string }>({ action: 'delete_feed', feed_key });
