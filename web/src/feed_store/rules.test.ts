import { describe, expect, it } from 'vitest';
import { costProblem, kgOf, moneyOf, numberOf, refusal, signedKg, tiles, type Form } from './rules';

describe('feed store rules', () => {
  it('turns typed quantities into kilograms as the store does', () => {
    const cases: [number, 'kg' | 'maund' | 'bag' | 'tonne', number | null, number][] = [
      [3, 'maund', null, 120],
      [2, 'tonne', null, 2000],
      [10, 'bag', 50, 500],
      [1.5, 'bag', 37.5, 56.25],
      [12.345, 'kg', null, 12.35],
      [3, 'bag', null, 0],
      [0, 'kg', null, 0],
    ];
    for (const [qty, unit, bag, kg] of cases) expect(kgOf(qty, unit, bag)).toBe(kg);
  });

  it('adds the tiles in grams and paise', () => {
    const t = tiles(
      [
        { feed_key: 'a', kg: 0.1, value: 0.1, average: 1 },
        { feed_key: 'b', kg: 0.2, value: 0.2, average: 1 },
        { feed_key: 'c', kg: -5, value: 0, average: null },
        { feed_key: 'd', kg: 0, value: 0, average: null },
      ],
      true,
    );
    expect(t).toEqual({ feeds: 2, kg: 0.3, worth: 0.3, short: 1 });
    expect(tiles([{ feed_key: 'a', kg: 1, value: null, average: null }], false).worth).toBeNull();
  });

  it('refuses before sending', () => {
    const base: Form = { action: 'purchase', feed: 'maize_grain', unit: 'bag', qty: '10', bagKg: '50', amount: '40000', paid: 'cash', supplier: '' };
    expect(refusal(base)).toBeNull();
    expect(refusal({ ...base, feed: '' })).toBe('store.refuse.feed');
    expect(refusal({ ...base, bagKg: '' })).toBe('store.refuse.qty');
    expect(refusal({ ...base, amount: '0.001' })).toBe('store.refuse.cost');
    expect(refusal({ ...base, paid: 'credit' })).toBe('store.refuse.supplier');
    expect(refusal({ ...base, action: 'count', qty: '0' })).toBeNull();
    expect(refusal({ ...base, action: 'count', qty: '' })).toBe('store.refuse.count');
    expect(refusal({ ...base, action: 'feed_out', qty: '-1' })).toBe('store.refuse.qty');
  });

  // A cost of Rs 25,000 is 25000, never 25; a lone comma in a cost is refused with its reason.
  it.each([
    ['25,000', 25000, null],
    ['2,50,000', 250000, null],
    ['40000', 40000, null],
    ['25,0', null, 'number.commaAmount'],
    ['12.345', null, 'number.decimals'],
  ] as const)('a cost typed %j', (amount, value, problem) => {
    const base: Form = { action: 'purchase', feed: 'maize_grain', unit: 'kg', qty: '10', bagKg: '', amount, paid: 'cash', supplier: '' };
    expect(moneyOf(amount)).toBe(value);
    expect(costProblem(base)).toBe(problem);
    expect(refusal(base)).toBe(value === null ? 'store.refuse.cost' : null);
  });

  it.each([
    ['2,5', 2.5],
    ['1,500', 1500],
    ['10', 10],
    ['', null],
  ] as const)('a quantity typed %j', (qty, value) => expect(numberOf(qty)).toBe(value));

  it('signs kilograms', () => {
    expect(signedKg(500)).toBe('+500.00');
    expect(signedKg(-120)).toBe('−120.00');
  });
});
