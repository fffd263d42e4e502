import { describe, expect, it } from 'vitest';
import { linesOf, summary, toDraft, type DraftLine } from './budgetRules';

const line = (over: Partial<DraftLine>): DraftLine => ({ category: 'fertiliser', item: 'Urea', qty: '10', unit: 'bag', rate: '4000', day: '0', ...over });

describe('budget form', () => {
  it('leaves out lines without an item and reads bad numbers as 0', () => {
    expect(linesOf([line({}), line({ item: '  ' }), line({ item: 'Ushr', qty: 'x', rate: '', day: '-10.4' })])).toEqual([
      { category: 'fertiliser', item: 'Urea', unit: 'bag', qty_per_acre: 10, rate: 4000, day_offset: 0 },
      { category: 'fertiliser', item: 'Ushr', unit: 'bag', qty_per_acre: 0, rate: 0, day_offset: -10 },
    ]);
  });
  it('sums per acre, in all and per tonne, and names the biggest category', () => {
    const lines = linesOf([line({}), line({ category: 'other', item: 'Ushr', qty: '1', unit: 'lump sum', rate: '1500' })]);
    expect(summary(lines, 3, 20)).toEqual({ perAcre: 41500, total: 124500, perTonne: 2075, biggest: 'fertiliser' });
    expect(summary([], 3, 0)).toEqual({ perAcre: 0, total: 0, perTonne: null, biggest: null });
  });
  it('turns saved lines back into the form', () => {
    expect(toDraft([{ category: 'seed', item: 'Oats seed', unit: 'kg', qty_per_acre: 35, rate: 300, day_offset: 0 }])).toEqual([
      { category: 'seed', item: 'Oats seed', qty: '35', unit: 'kg', rate: '300', day: '0' },
    ]);
  });
});
