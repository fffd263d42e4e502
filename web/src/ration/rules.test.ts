import { describe, expect, it } from 'vitest';
import type { Feed, FeedRow, HerdFigures } from './rationApi';
import {
  changedValues, copyName, costPerKgDm, costPerKgProtein, costPerMcal, defaultGroup, feedShareBand, groupFromHerd,
  matchesSearch, mergeFeeds, pricePerUnit, sortFeeds, switchSpecies,
} from './rules';

function feed(key: string, over: Partial<Feed> = {}): Feed {
  return {
    key, name: key, kind: 'grain', forage: false, dm: 90, cp: 10, rup: 30, ndf: 20, adf: 5, starch: 50, fat: 3, ash: 2,
    ca: 0.1, p: 0.3, mg: 0.1, k: 0.5, na: 0.02, cl: 0.1, s: 0.1, de: 3.4, caAbs: 0.6, price: null, shrink: 3, src: 'Table',
    ...over,
  };
}
function row(feed_key: string, over: Partial<FeedRow> = {}): FeedRow {
  return { feed_key, custom: null, price_per_kg: null, price_unit: 'kg', unit_kg: 1, price_on: null, dm: null, dm_on: null, overrides: {}, hidden: false, ...over };
}

describe('mergeFeeds', () => {
  const library = [feed('maize_grain', { price: 77, priceNote: 'guide' }), feed('salt', { kind: 'mineral', dm: 100 })];
  it('lays the farm rows over the library', () => {
    const list = mergeFeeds(library, [
      row('salt', { price_per_kg: 30, hidden: true }),
      row('maize_grain', { dm: 88, overrides: { cp: 9 } }),
      row('farm_x', { custom: feed('farm_x', { name: 'Our wanda', kind: 'compound' }), price_per_kg: 70 }),
      row('farm_gone'),
    ]);
    expect(list.map((f) => f.key)).toEqual(['maize_grain', 'salt', 'farm_x']);
    expect(list[0]).toMatchObject({ dm: 88, cp: 9, price: 77, priceNote: 'guide' });
    expect(list[1]!.price).toBe(30);
    expect(list[2]).toMatchObject({ name: 'Our wanda', price: 70 });
    expect(list[2]!.priceNote).toBeUndefined();
    expect(library[0]!.dm).toBe(90); // the library itself is left as it was
  });
});

describe('costs', () => {
  it.each([
    [feed('a', { price: 22, dm: 30, shrink: 12, de: 2.93, cp: 7.1 }), 83.33, 28.44, null],
    [feed('b', { price: 110, dm: 89, cp: 38.1, de: 3.1 }), 127.42, 41.1, 334.43],
    [feed('c', { price: null }), null, null, null],
  ])('per kg DM, Mcal and protein (%#)', (f, perDm, perMcal, perCp) => {
    const round = (v: number | null) => (v === null ? null : Math.round(v * 100) / 100);
    expect(round(costPerKgDm(f))).toBe(perDm);
    expect(round(costPerMcal(f))).toBe(perMcal);
    expect(round(costPerKgProtein(f))).toBe(perCp);
  });
  it('writes the price per unit it was typed in', () => {
    expect(pricePerUnit(row('x', { price_per_kg: 80, price_unit: 'maund', unit_kg: 40 }))).toBe(3200);
    expect(pricePerUnit(row('x', { price_per_kg: 80, price_unit: 'bag', unit_kg: 50 }))).toBe(4000);
    expect(pricePerUnit(row('x'))).toBeNull();
  });
  it.each([[45, 'good'], [45.1, 'fair'], [59.9, 'fair'], [60, 'weak']] as const)('feed share %d%% is %s', (share, band) => {
    expect(feedShareBand(share)).toBe(band);
  });
});

describe('lab values', () => {
  it('sends only the values that differ from the table', () => {
    expect(changedValues(feed('a'), { cp: 10, ndf: 25, fat: Number.NaN })).toEqual({ ndf: 25 });
  });
});

describe('groups', () => {
  const herd: HerdFigures = { milking: 40, dry: null, milkPerHead: 14.3, fatPct: 4.6, milkPrice: 160 };
  it('start from the herd', () => {
    expect(groupFromHerd(defaultGroup('cattle'), herd, false)).toMatchObject({ head: 40, milk: 14.3, fatPct: 4.6, milkPrice: 160 });
    expect(groupFromHerd(defaultGroup('cattle'), herd, true)).toMatchObject({ head: 40, milk: 20, fatPct: 4 });
    expect(groupFromHerd(defaultGroup('cattle', 'dry_far'), herd, false)).toMatchObject({ head: 10, milk: 0 });
  });
  it.each([
    ['cattle', 4, 'buffalo', 6.5, 3.9],
    ['cattle', 5.2, 'buffalo', 5.2, 3.3],
    ['buffalo', 6.5, 'cattle', 4, 3.3],
    ['buffalo', 5.4, 'cattle', 5.4, 3.9],
  ] as const)('switching %s (fat %d) to %s gives fat %d', (from, fat, to, wantFat, wantProtein) => {
    const g = { ...defaultGroup(from), fatPct: fat };
    expect(switchSpecies(g, to)).toMatchObject({ species: to, fatPct: wantFat, proteinPct: wantProtein });
  });
  it('names a copy within 60 characters', () => {
    expect(copyName('Evening')).toBe('Evening (copy)');
    expect(copyName('x'.repeat(58))).toHaveLength(60);
  });
});

describe('the feed table', () => {
  it('sorts by kind, then name, and searches name and local name', () => {
    const list = sortFeeds([feed('b', { name: 'Wheat grain' }), feed('s', { name: 'Silage', kind: 'silage' }), feed('a', { name: 'Barley', local: 'jau' })]);
    expect(list.map((f) => f.name)).toEqual(['Silage', 'Barley', 'Wheat grain']);
    expect(list.filter((f) => matchesSearch(f, 'JAU')).map((f) => f.key)).toEqual(['a']);
    expect(list.filter((f) => matchesSearch(f, '  ')).length).toBe(3);
  });
});
