import { describe, expect, it } from 'vitest';
import { scaleOf } from './chartRules';
import type { StatementRow } from './financeApi';
import { statementCsv } from './statementCsv';
import {
  addedOrPaid, balanceDirection, balances, chartMonths, choosePeriod, dailyInOut, feedShareNote, feedSharePercent, matchingPreset, presetRange,
} from './statementRules';
import { peopleGroups } from './PeopleCard';

describe('periods', () => {
  it.each([
    ['thisMonth', '2025-03-15', { from: '2025-03-01', to: '2025-03-15' }],
    ['lastMonth', '2025-03-15', { from: '2025-02-01', to: '2025-02-28' }],
    ['lastMonth', '2025-01-05', { from: '2024-12-01', to: '2024-12-31' }],
    ['thisYear', '2025-03-15', { from: '2024-07-01', to: '2025-03-15' }],
    ['thisYear', '2025-07-01', { from: '2025-07-01', to: '2025-07-01' }],
    ['thisYear', '2025-06-30', { from: '2024-07-01', to: '2025-06-30' }],
  ] as const)('%s on %s', (preset, today, range) => {
    expect(presetRange(preset, today)).toEqual(range);
    expect(matchingPreset(range.from, range.to, today)).toBe(preset === 'thisYear' && today === '2025-07-01' ? 'thisMonth' : preset);
  });

  it.each([
    [{ from: '2025-03-01', to: '2025-03-15' }, 'from', '', { from: '2025-03-01', to: '2025-03-15' }],
    [{ from: '2025-03-01', to: '2025-03-15' }, 'from', '2025-03-20', { from: '2025-03-15', to: '2025-03-15' }],
    [{ from: '2025-03-01', to: '2025-03-15' }, 'to', '2025-02-10', { from: '2025-02-10', to: '2025-02-10' }],
    [{ from: '2025-03-01', to: '2025-03-15' }, 'to', '2099-01-01', { from: '2025-03-01', to: '2025-03-20' }],
    [{ from: '2025-03-01', to: '2025-03-15' }, 'from', '2025-01-01', { from: '2025-01-01', to: '2025-03-15' }],
  ] as const)('%o %s %s', (current, which, typed, next) => {
    expect(choosePeriod(current, which, typed, '2025-03-20')).toEqual(next);
  });

  it('charts each month of the period, or the six months up to a short one', () => {
    expect(chartMonths('2024-07-01', '2025-02-10').map((m) => [m.from, m.to])).toEqual([
      ['2024-07-01', '2024-07-31'], ['2024-08-01', '2024-08-31'], ['2024-09-01', '2024-09-30'], ['2024-10-01', '2024-10-31'],
      ['2024-11-01', '2024-11-30'], ['2024-12-01', '2024-12-31'], ['2025-01-01', '2025-01-31'], ['2025-02-01', '2025-02-10'],
    ]);
    const short = chartMonths('2025-03-01', '2025-03-15');
    expect(short.map((m) => m.from)).toEqual(['2024-10-01', '2024-11-01', '2024-12-01', '2025-01-01', '2025-02-01', '2025-03-01']);
    expect(short.map((m) => m.label)).toEqual(['Oct 2024', 'Nov', 'Dec', 'Jan 2025', 'Feb', 'Mar']);
    expect(chartMonths('2020-01-01', '2025-03-15')).toHaveLength(12);
  });
});

const row = (change: number): StatementRow => ({ entry_id: 'e', voucher_no: 1, date: '2025-01-01', memo: null, change, quantity: null, unit: null, balance: 0 });

describe('account page columns', () => {
  it.each([
    [1000, 500, { added: 500, paid: null }],
    [1000, -300, { added: null, paid: 300 }],
    [0, 200, { added: 200, paid: null }],
    [-2000, -2000, { added: 2000, paid: null }],
    [-2000, 500, { added: null, paid: 500 }],
  ])('balance %d, change %d', (balance, change, cols) => {
    expect(addedOrPaid(row(change), balance)).toEqual(cols);
  });
});

describe('statement figures', () => {
  it.each([
    [0.4, 1000, 40, 'good'],
    [0.405, 1000, 41, 'middle'],
    [0.595, 1000, 60, 'high'],
    [0.8, 1000, 80, 'high'],
    [null, 1000, null, null],
    [0.2, 0, null, null],
  ])('feed share %o', (share, cost, percent, note) => {
    const p = feedSharePercent(share, cost);
    expect(p).toBe(percent);
    if (p !== null) expect(feedShareNote(p)).toBe(note);
  });

  it('balances within half a paisa', () => {
    expect(balances(100, 100.004)).toBe(true);
    expect(balances(100, 100.006)).toBe(false);
  });

  it('adds the money in and out of every money account by day', () => {
    const line = (date: string, debit: number, credit: number) => ({ date, voucher_no: 1, memo: null, party: null, debit, credit, balance: 0 });
    const book = (lines: ReturnType<typeof line>[]) => ({ account: { code: '1000', name: 'Cash', root_type: 'asset' }, opening: 0, closing: 0, lines });
    expect(dailyInOut([book([line('2025-03-02', 100, 0), line('2025-03-01', 0, 40)]), book([line('2025-03-02', 0, 25)])], '2025-03-01', '2025-03-03')).toEqual([
      { date: '2025-03-01', in: 0, out: 40 },
      { date: '2025-03-02', in: 100, out: 25 },
      { date: '2025-03-03', in: 0, out: 0 },
    ]);
    expect(dailyInOut([], '2024-02-28', '2024-03-01').map((d) => d.date)).toEqual(['2024-02-28', '2024-02-29', '2024-03-01']);
  });

  it('draws losses below the zero line', () => {
    const { zero, bar } = scaleOf([300, -100], 100);
    expect(zero).toBe(75);
    expect(bar(300)).toEqual({ y: 0, height: 75 });
    expect(bar(-100)).toEqual({ y: 75, height: 25 });
    expect(scaleOf([], 100).bar(0)).toEqual({ y: 0, height: 0 });
  });

  it('writes a statement as CSV with plain numbers', () => {
    const csv = statementCsv({
      report: 'trial_balance', from: '2025-03-01', to: '2025-03-31', totalDebit: 1500, totalCredit: 1500,
      rows: [{ code: '1000', name: 'Cash in hand', root_type: 'asset', debit: 1500, credit: 0 }, { code: '4000', name: 'Milk "fresh" sales', root_type: 'income', debit: 0, credit: 1500 }],
    });
    expect(csv.split('\n')).toEqual([
      '"Code","Account","Debit","Credit"',
      '"1000","Cash in hand","1500.00",""',
      '"4000","Milk ""fresh"" sales","","1500.00"',
      '"","Total","1500.00","1500.00"',
    ]);
  });
});

describe('people on the Finance home', () => {
  it('groups buyers, suppliers, workers and lenders and leaves out the others', () => {
    const p = (id: string, kind: 'buyer' | 'supplier' | 'lender' | 'staff' | 'other') => ({ id, kind, name: id, phone: null, balance: 0 });
    const groups = peopleGroups([p('l', 'lender'), p('o', 'other'), p('b', 'buyer'), p('w', 'staff'), p('b2', 'buyer')]);
    expect(groups.map((g) => [g.kind, g.people.map((x) => x.id)])).toEqual([['buyer', ['b', 'b2']], ['staff', ['w']], ['lender', ['l']]]);
  });
});

// A running balance says which way it points, in the person's terms.
describe('the direction of a balance', () => {
  it.each([
    ['buyer', 25000, 'due'],
    ['buyer', -2000, 'advanceHeld'],
    ['buyer', 0.4, 'settled'],
    ['buyer', -0.4, 'settled'],
    ['buyer', 0.5, 'due'],
    ['supplier', -3000, 'farmOwes'],
    ['supplier', 500, 'advanceGiven'],
    ['lender', -100000, 'farmOwes'],
    ['staff', 3000, 'advanceGiven'],
    ['staff', -1000, 'farmOwes'],
    ['other', 700, 'due'],
    ['other', -700, 'farmOwes'],
  ] as const)('%s at %d: %s', (kind, balance, direction) => {
    expect(balanceDirection(kind, balance)).toBe(direction);
  });
});
