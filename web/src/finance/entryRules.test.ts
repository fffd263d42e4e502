import { describe, expect, it } from 'vitest';
import {
  advanceCheck, balanceMove, canSave, entryBody, newEntry, overpaid, paidNowCheck, partyKind, partyRequired, popupActions, withChange,
  type EntryMode, type EntryState,
} from './entryRules';

const TODAY = '2025-06-30';
const form = (mode: EntryMode, over: Partial<EntryState> = {}): EntryState => ({ ...newEntry(mode, 'k1', TODAY), ...over });

describe('who an entry takes', () => {
  it.each([
    [form('milk'), 'buyer', true],
    [form('milk', { paid: 'cash' }), 'buyer', false],
    [form('in', { reason: 'buyer_paid' }), 'buyer', true],
    [form('in', { reason: 'buyer_advance' }), 'buyer', true],
    [form('in', { reason: 'loan_taken' }), 'lender', true],
    [form('in', { reason: 'manure' }), null, false],
    [form('out', { reason: 'wanda' }), null, false],
    [form('out', { reason: 'wanda', paid: 'credit' }), 'supplier', true],
    [form('out', { reason: 'wages' }), 'staff', false],
    [form('out', { reason: 'wages', paid: 'credit' }), 'supplier', true],
    [form('out', { reason: 'supplier_paid' }), 'supplier', true],
    [form('out', { reason: 'loan_repaid' }), 'lender', true],
    [form('out', { reason: 'staff_advance' }), 'staff', true],
    [form('out', { reason: 'home' }), null, false],
  ])('%#: %o', (s, kind, required) => {
    expect(partyKind(s)).toBe(kind);
    expect(partyRequired(s)).toBe(required);
  });

  it('a new reason clears the person and the advance and leaves credit for cash', () => {
    const s = form('out', { reason: 'wanda', paid: 'credit', party: 'p1', advanceBack: '10', amount: '500' });
    expect(withChange(s, { reason: 'diesel' })).toMatchObject({ reason: 'diesel', paid: 'cash', party: '', advanceBack: '', amount: '500' });
  });

  it('paying in cash instead of on credit drops the supplier', () => {
    const s = form('out', { reason: 'wanda', paid: 'credit', party: 'p1' });
    expect(withChange(s, { paid: 'cash' }).party).toBe('');
    const milk = form('milk', { party: 'b1' });
    expect(withChange(milk, { paid: 'cash' }).party).toBe('b1');
  });
});

describe('paid now and the advance taken back', () => {
  it.each([
    ['', 'empty'],
    ['0', 'empty'],
    ['400', 'part'],
    ['999.99', 'part'],
    ['1000', 'bad'],
    ['1200', 'bad'],
    ['-1', 'bad'],
    ['abc', 'bad'],
  ])('paid now %s of 1000 → %s', (paidNow, check) => {
    expect(paidNowCheck(form('milk', { litres: '10', rate: '100', paidNow }))).toBe(check);
    expect(paidNowCheck(form('out', { reason: 'wanda', paid: 'credit', amount: '1000', paidNow }))).toBe(check);
  });

  it('paid now is not asked when the money moved in full', () => {
    expect(paidNowCheck(form('milk', { paid: 'cash', litres: '10', rate: '100', paidNow: '5000' }))).toBe('empty');
  });

  it.each([
    ['5000', 'part', true],
    ['5001', 'bad', false],
    ['', 'empty', true],
    ['-5', 'bad', false],
  ])('wages 5000, %s taken back → %s', (advanceBack, check, savable) => {
    const s = form('out', { reason: 'wages', amount: '5000', party: 'w1', advanceBack });
    expect(advanceCheck(s)).toBe(check);
    expect(canSave(s, TODAY)).toBe(savable);
  });

  it('an advance is only taken back from a named worker paid now', () => {
    expect(advanceCheck(form('out', { reason: 'wages', amount: '5000', advanceBack: '9999' }))).toBe('empty');
    expect(advanceCheck(form('out', { reason: 'wages', paid: 'credit', party: 's1', amount: '5000', advanceBack: '9999' }))).toBe('empty');
  });
});

describe('saving', () => {
  it.each([
    [form('milk', { litres: '10', rate: '120', party: 'b1' }), true],
    [form('milk', { litres: '10', rate: '120' }), false], // pays later: the buyer is required
    [form('milk', { litres: '10', rate: '120', paid: 'cash' }), true],
    [form('milk', { litres: '0', rate: '120', paid: 'cash' }), false],
    [form('milk', { litres: '10', rate: '120', party: 'new', newName: '  ' }), false],
    [form('milk', { litres: '10', rate: '120', party: 'new', newName: 'Ali' }), true],
    [form('milk', { litres: '10', rate: '120', party: 'b1', paidNow: '1200' }), false],
    [form('in', { amount: '500' }), false], // a buyer payment needs the buyer
    [form('in', { reason: 'manure', amount: '500' }), true],
    [form('in', { reason: 'manure', amount: '500', date: '2025-07-01' }), false],
    [form('in', { reason: 'manure', amount: '500', date: '' }), false],
    [form('out', { reason: 'wages', amount: '500' }), true],
    [form('out', { reason: 'wanda', amount: '-5' }), false],
  ])('%#', (s, ok) => {
    expect(canSave(s, TODAY)).toBe(ok);
  });

  it('sends the numbers as typed and only what the entry takes', () => {
    expect(entryBody(form('milk', { litres: ' 10.5 ', rate: '120', paidNow: '500', paidNowWith: 'bank' }), 'b1')).toEqual({
      action: 'milk_sale', key: 'k1', date: TODAY, litres: '10.5', rate: '120', paid: 'account', buyer_id: 'b1', paid_now: '500', paid_now_with: 'bank',
    });
    expect(entryBody(form('milk', { litres: '10', rate: '120', paidNow: '0' }), 'b1')).not.toHaveProperty('paid_now');
    expect(entryBody(form('in', { reason: 'manure', amount: '300', note: '  ' }), null)).toEqual({
      action: 'money_in', key: 'k1', date: TODAY, amount: '300', reason: 'manure', into: 'cash',
    });
    expect(entryBody(form('out', { reason: 'wages', amount: '5000', party: 'w1', advanceBack: '1000', note: 'June' }), 'w1')).toEqual({
      action: 'money_out', key: 'k1', date: TODAY, amount: '5000', reason: 'wages', party_id: 'w1', note: 'June', paid: 'cash', advance_back: '1000',
    });
  });
});

describe('what the entry does to the balance', () => {
  it.each([
    [form('milk', { litres: '100', rate: '120', paidNow: '2000' }), 10000],
    [form('milk', { paid: 'cash', litres: '100', rate: '120' }), 0],
    [form('in', { reason: 'buyer_paid', amount: '5000' }), -5000],
    [form('in', { reason: 'loan_taken', amount: '5000' }), -5000],
    [form('in', { reason: 'other_income', amount: '5000' }), 0],
    [form('out', { reason: 'wanda', paid: 'credit', amount: '3000', paidNow: '1000' }), -2000],
    [form('out', { reason: 'supplier_paid', amount: '3000' }), 3000],
    [form('out', { reason: 'staff_advance', amount: '3000' }), 3000],
    [form('out', { reason: 'wages', party: 'w1', amount: '5000', advanceBack: '1500' }), -1500],
    [form('out', { reason: 'rent', amount: '5000' }), 0],
  ])('%#', (s, move) => {
    expect(balanceMove(s)).toBe(move);
  });

  it.each([
    [form('in', { reason: 'buyer_paid', amount: '1500' }), 1000, 500],
    [form('in', { reason: 'buyer_paid', amount: '1000.4' }), 1000, 0],
    [form('in', { reason: 'buyer_paid', amount: '300' }), -200, 300],
    [form('out', { reason: 'supplier_paid', amount: '2500' }), -2000, 500],
    [form('out', { reason: 'loan_repaid', amount: '2000' }), -2000, 0],
    [form('out', { reason: 'rent', amount: '9000' }), 0, 0],
  ])('overpaid %#', (s, balance, extra) => {
    expect(overpaid(s, balance)).toBe(extra);
  });
});

describe('the person popup', () => {
  it.each([
    ['buyer', [['milk', undefined], ['in', 'buyer_paid']]],
    ['supplier', [['out', 'supplier_paid']]],
    ['staff', [['out', 'wages'], ['out', 'staff_advance']]],
    ['lender', [['out', 'loan_repaid']]],
    ['other', []],
  ] as const)('%s', (kind, actions) => {
    expect(popupActions(kind).map((a) => [a.mode, a.reason])).toEqual(actions);
  });
});
