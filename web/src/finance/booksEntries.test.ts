import { describe, expect, it } from 'vitest';
import { canUndo, type RecentEntry } from './booksApi';
import { openingParties, startingProblem } from './BooksCards';

const entry = (over: Partial<RecentEntry>): RecentEntry => ({
  id: 'e1', voucher_no: 1, date: '2025-12-01', kind: 'money_out', memo: 'Wages', amount: 100,
  direction: 'out', reversed: false, is_reversal: false, ...over,
});

describe('undo on the Books screen', () => {
  it.each([
    [{}, true],
    [{ reversed: true }, false],
    [{ kind: 'reversal', is_reversal: true }, false],
    [{ kind: 'opening' }, false],
    [{ kind: 'closing' }, false],
    [{ kind: 'milk_sale', direction: 'in' as const }, true],
  ])('%o → %s', (over, expected) => {
    expect(canUndo(entry(over))).toBe(expected);
  });
});

describe('people rows of the starting balances', () => {
  it('sends only rows with a person and an amount above 0', () => {
    expect(
      openingParties([
        { party: 'p1', direction: 'owes_me', amount: ' 500 ' },
        { party: '', direction: 'owes_me', amount: '200' },
        { party: 'p2', direction: 'i_owe', amount: '0' },
        { party: 'p3', direction: 'i_owe', amount: '' },
        { party: 'p4', direction: 'i_owe', amount: '75.5' },
        { party: 'p5', direction: 'owes_me', amount: '25,000' },
        { party: 'p6', direction: 'owes_me', amount: '2,5' },
      ]),
    ).toEqual([
      { party_id: 'p1', direction: 'owes_me', amount: '500' },
      { party_id: 'p4', direction: 'i_owe', amount: '75.5' },
      { party_id: 'p5', direction: 'owes_me', amount: '25000' },
    ]);
  });

  it('says which amount keeps the starting balances from being saved', () => {
    const row = (amount: string) => ({ party: 'p1', direction: 'owes_me' as const, amount });
    expect(startingProblem({ cash: '1,50,000', bank: '' }, [row('25,000')])).toBeNull();
    expect(startingProblem({ cash: '150,00' }, [])).toMatch(/^Cash.*: a comma only separates thousands/);
    expect(startingProblem({ cash: '500' }, [row('12.345')])).toMatch(/Person 1.*: at most 2 digits after the point\.$/);
  });
});
