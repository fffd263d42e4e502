import type { Feed, FeedRow, Group, HerdFigures, Kind, Line } from './rationApi';
import { KINDS, VALUE_KEYS } from './rationApi';
import { round2 } from '../ui/money';

// The page's own small rules for the ration screens: the merged feed list
// it shows, a new group's starting values, the starter rations, and how
// prices and costs are written. The nutrition itself is worked out in the
// core.

// The library, then each farm row in key order: its own record or the
// built-in feed, with lab values over it, the tested dry matter, and the
// farm's price (else the guide price with its note).
export function mergeFeeds(library: Feed[], rows: FeedRow[]): Feed[] {
  const list = library.map((f) => ({ ...f }));
  const at = new Map(list.map((f, i) => [f.key, i]));
  const builtIn = new Map(library.map((f) => [f.key, f]));
  for (const row of [...rows].sort((a, b) => (a.feed_key < b.feed_key ? -1 : a.feed_key > b.feed_key ? 1 : 0))) {
    const base = row.custom ?? builtIn.get(row.feed_key);
    if (!base) continue;
    const entry: Feed = { ...base, ...(row.overrides ?? {}), key: row.feed_key };
    if (row.dm !== null) entry.dm = row.dm;
    if (row.price_per_kg !== null) {
      entry.price = row.price_per_kg;
      delete entry.priceNote;
    }
    const i = at.get(row.feed_key);
    if (i === undefined) {
      at.set(row.feed_key, list.length);
      list.push(entry);
    } else list[i] = entry;
  }
  return list;
}

export function isHidden(rows: FeedRow[], key: string): boolean {
  return rows.some((r) => r.feed_key === key && r.hidden);
}

// Kind order, then name.
export function sortFeeds(feeds: Feed[]): Feed[] {
  return [...feeds].sort((a, b) => KINDS.indexOf(a.kind) - KINDS.indexOf(b.kind) || a.name.localeCompare(b.name));
}

export function matchesSearch(f: Feed, text: string): boolean {
  const q = text.trim().toLowerCase();
  if (!q) return true;
  return f.name.toLowerCase().includes(q) || (f.local ?? '').toLowerCase().includes(q);
}

export function costPerKgDm(f: Feed): number | null {
  if (f.price === null || !(f.dm > 0)) return null;
  return f.price / (1 - f.shrink / 100) / (f.dm / 100);
}
export function costPerMcal(f: Feed): number | null {
  const c = costPerKgDm(f);
  return c === null || !(f.de > 0) ? null : c / f.de;
}
// Only feeds of 8 % protein or more are costed per kg of protein.
export function costPerKgProtein(f: Feed): number | null {
  const c = costPerKgDm(f);
  return c === null || !(f.cp >= 8) ? null : c / (f.cp / 100);
}

export function kgPerUnit(unit: 'kg' | 'maund' | 'bag', bagKg: number): number {
  return unit === 'maund' ? 40 : unit === 'bag' ? bagKg : 1;
}

// One rounding for money on every screen: the core's (see ui/money).
export { round2 };

// The values a lab report gives that differ from the table: only these are
// sent, so a value put back to the table's stops overriding it.
export function changedValues(table: Feed, typed: Partial<Record<string, number>>): Record<string, number> {
  const out: Record<string, number> = {};
  for (const k of VALUE_KEYS) {
    const v = typed[k];
    if (v !== undefined && Number.isFinite(v) && v !== table[k]) out[k] = v;
  }
  return out;
}

export function defaultGroup(species: 'cattle' | 'buffalo', cls: Group['cls'] = 'milking'): Group {
  const cattle = species === 'cattle';
  return {
    species,
    cls,
    bw: cattle ? 500 : 525,
    milk: cls === 'milking' ? (cattle ? 20 : 10) : 0,
    fatPct: cattle ? 4 : 6.5,
    proteinPct: cattle ? 3.3 : 3.9,
    dim: 120,
    older: 0.7,
    bcs: 3,
    pregDays: 0,
    gain: 0,
    maint: 0.1,
    heat: 'none',
    head: 10,
    milkPrice: 0,
  };
}

// A new ration's group: the species' defaults with the herd's head count,
// yield and fat (milking, unless a starter sets the milk) and milk price.
export function groupFromHerd(base: Group, herd: HerdFigures, fromStarter: boolean): Group {
  const g = { ...base };
  const count = g.cls === 'milking' ? herd.milking : herd.dry;
  g.head = count && count > 0 ? Math.max(1, count) : 10;
  if (g.cls === 'milking' && !fromStarter) {
    if (herd.milkPerHead !== null) g.milk = Math.min(80, herd.milkPerHead);
    if (herd.fatPct !== null) g.fatPct = Math.min(12, herd.fatPct);
  }
  if (herd.milkPrice !== null) g.milkPrice = herd.milkPrice;
  return g;
}

// Switching species keeps typed milk figures unless they belong to the
// other species.
export function switchSpecies(g: Group, species: 'cattle' | 'buffalo'): Group {
  const next = { ...g, species };
  if (species === 'buffalo' && g.fatPct < 5) Object.assign(next, { fatPct: 6.5, proteinPct: 3.9 });
  if (species === 'cattle' && g.fatPct > 5.5) Object.assign(next, { fatPct: 4, proteinPct: 3.3 });
  return next;
}

export interface Starter {
  name: string;
  grp: Group;
  lines: Line[];
}

export const STARTERS: Starter[] = [
  {
    name: 'Milking cows on maize silage, 20 litres',
    grp: { ...defaultGroup('cattle'), milk: 20 },
    lines: [
      { feed: 'maize_silage', kg: 28 }, { feed: 'wheat_straw', kg: 1 }, { feed: 'maize_grain', kg: 2.5 },
      { feed: 'wheat_bran', kg: 1.5 }, { feed: 'canola_meal', kg: 2.5 }, { feed: 'cottonseed_cake_undec', kg: 1.5 },
      { feed: 'mineral_mixture', kg: 0.15 }, { feed: 'limestone', kg: 0.12 }, { feed: 'salt', kg: 0.05 },
    ],
  },
  {
    name: 'Milking buffalo on berseem and straw, 10 litres',
    grp: { ...defaultGroup('buffalo'), milk: 10 },
    lines: [
      { feed: 'berseem', kg: 40 }, { feed: 'wheat_straw', kg: 4 }, { feed: 'wanda_milking_18', kg: 4 },
      { feed: 'cottonseed_cake_undec', kg: 1 }, { feed: 'mineral_mixture', kg: 0.1 }, { feed: 'salt', kg: 0.05 },
    ],
  },
  {
    name: 'Dry animals, far from calving',
    grp: defaultGroup('cattle', 'dry_far'),
    lines: [
      { feed: 'maize_silage', kg: 12 }, { feed: 'wheat_straw', kg: 4 }, { feed: 'canola_meal', kg: 2 },
      { feed: 'mineral_mixture', kg: 0.1 }, { feed: 'salt', kg: 0.03 },
    ],
  },
];

// A copy's name: "{name} (copy)", cut to 60 characters.
export function copyName(name: string): string {
  return `${name} (copy)`.slice(0, 60);
}

// kg as fed moves in steps of 0.5 for forages, 0.1 for the rest.
export function kgStep(f: Feed | undefined): number {
  return f?.forage ? 0.5 : 0.1;
}

export function rupees(v: number): string {
  return `Rs ${Math.round(v).toLocaleString('en-PK')}`;
}

export function one(v: number): string {
  return v.toLocaleString('en-PK', { minimumFractionDigits: 1, maximumFractionDigits: 1 });
}

// "For {head} head": one decimal under 20 kg, whole above.
export function batchKg(v: number): string {
  return v < 20 ? one(v) : Math.round(v).toLocaleString('en-PK');
}

// The share of milk money that goes to feed, banded.
export function feedShareBand(share: number): 'good' | 'fair' | 'weak' {
  return share <= 45 ? 'good' : share < 60 ? 'fair' : 'weak';
}

// Price shown per unit: Rs per kg × kg in the unit, two decimals.
export function pricePerUnit(row: FeedRow): number | null {
  return row.price_per_kg === null ? null : round2(row.price_per_kg * (row.unit_kg || 1));
}
