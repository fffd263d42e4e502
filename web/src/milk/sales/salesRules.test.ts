import { describe, expect, it } from 'vitest';
import type { Delivery, RateCard, Slip } from './salesApi';
import {
  cardInForce, canSaveDelivery, deliveryMark, deliveryTotals, firstUnreadable, matchSlips, moneyOf, nextSlipPeriod, notOnASlip, numberOf, previewRate,
  receivedDifference, sentMeasure, sentMoney, slipSum,
} from './salesRules';

const card = (over: Partial<RateCard>): RateCard => ({
  id: 'c', party_id: 'b1', effective_from: '2025-12-01', basis: 'litre', base_rate: 150, standard_ts: 13,
  standard_fat: null, standard_snf: null, fat_rate: null, snf_rate: null, cycle: 'weekly', note: null, ...over,
});
const delivery = (over: Partial<Delivery>): Delivery => ({
  id: 'd', party_id: 'b1', day: '2025-12-02', shift: 'day', litres: 10, fat: null, snf: null, lr: null, ts: null,
  rejected: 0, reject_reason: null, rate: 100, amount: 1000, undone: false, entry_id: 'e', ...over,
});
const slip = (over: Partial<Slip>): Slip => ({
  id: 's', party_id: 'b1', period_from: '2025-12-01', period_to: '2025-12-07', slip_ref: null, slip_date: '2025-12-08',
  buyer_litres: null, buyer_amount: 1000, our_litres: 10, our_amount: 1000, received: 0, received_into: null, note: null,
  undone: false, entry_id: 'e', lines: [], ...over,
});

describe('previewRate', () => {
  const none = { fat: null, snf: null, lr: null };
  it.each([
    ['flat', card({}), none, null, { rate: 150, snf: null, ts: null, basis: 'litre' }],
    ['ts 200 at 13, milk at 14.3', card({ basis: 'ts', base_rate: 200 }), { fat: 4.3, snf: 10, lr: null }, null, { rate: 220, snf: 10, ts: 14.3, basis: 'ts' }],
    ['ts from lactometer 28, fat 4', card({ basis: 'ts', base_rate: 200 }), { fat: 4, snf: null, lr: 28 }, null, { rate: 193.85, snf: 8.6, ts: 12.6, basis: 'ts' }],
    ['fat and SNF points', card({ basis: 'fat_snf', base_rate: 180, standard_fat: 4, standard_snf: 8.5, fat_rate: 10, snf_rate: 5 }), { fat: 3.5, snf: 8, lr: null }, null, { rate: 172.5, snf: 8, ts: 11.5, basis: 'fat_snf' }],
    ['never below zero', card({ basis: 'fat_snf', base_rate: 10, standard_fat: 6, standard_snf: 9, fat_rate: 10, snf_rate: 5 }), { fat: 2, snf: 8, lr: null }, null, { rate: 0, snf: 8, ts: 10, basis: 'fat_snf' }],
    ['typed rate, no SNF from the lactometer', card({ basis: 'ts' }), { fat: 4, snf: null, lr: 28 }, 171.555, { rate: 171.56, snf: null, ts: null, basis: null }],
    ['needs the test', card({ basis: 'ts' }), { fat: 4, snf: null, lr: null }, null, { refusal: 'needsTest' }],
    ['no card', null, none, null, { refusal: 'noCard' }],
  ] as const)('%s', (_, c, test, typed, want) => {
    expect(previewRate(c, test, typed)).toEqual(want);
  });
  it('saves only with litres, rejected within them and a rate', () => {
    const ok = { rate: 1, snf: null, ts: null, basis: null };
    expect(canSaveDelivery(10, 2, ok)).toBe(true);
    expect(canSaveDelivery(10, 11, ok)).toBe(false);
    expect(canSaveDelivery(0, null, ok)).toBe(false);
    expect(canSaveDelivery(10, null, { refusal: 'noCard' })).toBe(false);
  });
});

describe('cards and periods', () => {
  const terms = [card({ effective_from: '2025-12-01', base_rate: 1 }), card({ effective_from: '2025-12-08', base_rate: 2 }), card({ party_id: 'b2', effective_from: '2025-11-01' })];
  it.each([
    ['2025-11-30', null],
    ['2025-12-07', 1],
    ['2025-12-08', 2],
  ])('card in force on %s', (day, rate) => {
    expect(cardInForce(terms, 'b1', day)?.base_rate ?? null).toBe(rate);
  });
  it.each([
    ['no slip yet: six days back to today', [], 'weekly', { from: '2025-12-07', to: '2025-12-13' }],
    ['after the latest active slip', [slip({}), slip({ period_from: '2025-12-08', period_to: '2025-12-10', undone: true })], 'weekly', { from: '2025-12-08', to: '2025-12-13' }],
    ['a cycle ending before today', [slip({ period_to: '2025-11-20' })], 'weekly', { from: '2025-11-21', to: '2025-11-27' }],
    ['fortnightly', [slip({ period_to: '2025-11-15' })], 'fortnightly', { from: '2025-11-16', to: '2025-11-30' }],
  ] as const)('%s', (_, slips, cycle, want) => {
    expect(nextSlipPeriod([...slips], 'b1', cycle, '2025-12-13')).toEqual(want);
  });
});

describe('slips against deliveries', () => {
  it('sums the slip and tells the difference of the money', () => {
    const s = slipSum(900, [{ type: 'volume_bonus', amount: 50 }, { type: 'transport', amount: 30.1 }]);
    expect(s).toEqual({ milk: 900, incentives: 50, deductions: 30.1, total: 919.9 });
    expect(receivedDifference(900, 919.9)).toEqual({ kind: 'receivable', amount: 19.9 });
    expect(receivedDifference(925, 919.9)).toEqual({ kind: 'advance', amount: 5.1 });
    expect(receivedDifference(919.5, 919.9)).toBeNull();
    expect(receivedDifference(0, 919.9)).toBeNull();
  });
  it('marks deliveries and finds those on no slip', () => {
    const slips = [slip({}), slip({ id: 'old', period_from: '2025-12-08', period_to: '2025-12-14', undone: true })];
    const ds = [delivery({ id: 'a' }), delivery({ id: 'b', day: '2025-12-09', rejected: 1, amount: 900 }), delivery({ id: 'c', day: '2025-12-08', undone: true }), delivery({ id: 'x', party_id: 'b2', day: '2025-12-01' })];
    expect(ds.map((d) => deliveryMark(d, slips))).toEqual(['onSlip', 'undo', 'undone', 'undo']);
    expect(notOnASlip(ds, slips)).toEqual([
      { buyer: 'b1', litres: 9, amount: 900, first: '2025-12-09' },
      { buyer: 'b2', litres: 10, amount: 1000, first: '2025-12-01' },
    ]);
    expect(deliveryTotals(ds, 'b1')).toEqual({ count: 2, litres: 19, value: 1900 });
  });
  it('works out the matching rows with the slip litres or else the farm', () => {
    const rows = matchSlips([
      slip({ buyer_litres: 69, buyer_amount: 6900, our_litres: 70, lines: [{ type: 'chilling', label: '', relates_from: null, relates_to: null, amount: 69 }] }),
      slip({ id: 'u', undone: true }),
      slip({ id: 'n', buyer_amount: 1000, our_litres: 8 }),
    ]);
    expect(rows.map((r) => [r.litresDiff, r.perLitre, r.perLitreNet])).toEqual([[-1, 100, 101], [null, 125, 125]]);
  });
});

// Litres and tests may take a comma as their point; money takes it only
// between thousands. What is sent is the plain number.
describe('numbers typed into the sales forms', () => {
  it.each([
    ['1,500', 1500, '1500'], // a delivery of 1,500 L is not 1.5 L
    ['7,25', 7.25, '7.25'],
    ['4,3', 4.3, '4.3'],
    ['100', 100, '100'],
    ['', null, undefined],
    ['abc', null, 'abc'],
  ] as const)('measure %j', (typed, value, sent) => {
    expect(numberOf(typed)).toBe(value);
    expect(sentMeasure(typed)).toBe(sent);
  });

  it.each([
    ['152,000', 152000, '152000'], // a slip of Rs 152,000 is not Rs 152
    ['1,52,000', 152000, '152000'],
    ['Rs 500', 500, '500'],
    ['220.5', 220.5, '220.5'],
    ['2,20', null, '2,20'],
    ['', null, undefined],
  ] as const)('amount %j', (typed, value, sent) => {
    expect(moneyOf(typed)).toBe(value);
    expect(sentMoney(typed)).toBe(sent);
  });

  it('names the first field that cannot be read', () => {
    expect(firstUnreadable([['sales.delivery.litres', '1,500', 'quantity'], ['sales.delivery.rate', '2,20', 'amount']]))
      .toEqual({ key: 'number.commaAmount', field: 'sales.delivery.rate', n: 2 });
    expect(firstUnreadable([['sales.delivery.fat', '4.3333', 'quantity']])).toEqual({ key: 'number.decimals', field: 'sales.delivery.fat', n: 3 });
    expect(firstUnreadable([['sales.slip.amount', '152,000', 'amount']])).toBeNull();
  });
});
