import { describe, expect, it } from 'vitest';
import {
  advanceCheck, balanceMove, canSave, entryBody, newEntry, overpaid, overpayment, paidNowCheck, partyKind, partyRequired, popupActions, saveBlock,
  total, withChange, type EntryMode, type EntryState,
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

  // Save is grey only with a reason: the first thing that keeps it grey.
  it.each<[EntryState, string | null, string?]>([
    [form('in', { reason: 'manure', amount: '25,000' }), null],
    [form('in', { reason: 'manure', amount: '25,00,000' }), null],
    [form('in', { reason: 'manure', amount: '7,25' }), 'number.commaAmount', 'finance.form.amount'],
    [form('in', { reason: 'manure', amount: '12.345' }), 'number.decimals', 'finance.form.amount'],
    [form('in', { reason: 'manure', amount: 'abc' }), 'number.notNumber', 'finance.form.amount'],
    [form('in', { reason: 'manure', amount: '' }), 'finance.form.why.amount'],
    [form('in', { reason: 'manure', amount: '0' }), 'finance.form.why.amount'],
    [form('milk', { litres: '7,25', rate: '120', paid: 'cash' }), null], // a comma may be the point in litres
    [form('milk', { litres: '10', rate: '1,20', paid: 'cash' }), 'number.commaAmount', 'finance.form.rate'],
    [form('milk', { litres: '7,2,5', rate: '120', paid: 'cash' }), 'number.commaQuantity', 'finance.form.litres'],
    [form('milk', { litres: '', rate: '120', paid: 'cash' }), 'finance.form.why.litresRate'],
    [form('in', { reason: 'manure', amount: '500', date: '2025-07-01' }), 'finance.form.why.day'],
    [form('milk', { litres: '10', rate: '120', party: 'b1', paidNow: '1,200' }), 'finance.form.paidNowBad'],
    [form('milk', { litres: '10', rate: '120', party: 'b1', paidNow: '1,2' }), 'number.commaAmount', 'finance.form.paidNowMilk'],
    [form('out', { reason: 'wages', amount: '5,000', party: 'w1', advanceBack: '5,001' }), 'finance.form.advanceBad'],
    [form('milk', { litres: '10', rate: '120', party: 'new', newName: ' ' }), 'finance.form.why.name'],
    [form('milk', { litres: '10', rate: '120' }), 'finance.form.why.party.buyer'],
    [form('in', { amount: '500' }), 'finance.form.why.party.buyer'],
    [form('in', { reason: 'loan_taken', amount: '500' }), 'finance.form.why.party.lender'],
    [form('out', { reason: 'wanda', paid: 'credit', amount: '500' }), 'finance.form.why.party.supplier'],
    [form('out', { reason: 'staff_advance', amount: '500' }), 'finance.form.why.party.worker'],
    [form('out', { reason: 'crop_seed', amount: '500' }), 'finance.form.why.crop'],
    [form('out', { reason: 'crop_seed', amount: '500', crop: 's:x', item: 'Seed', quantity: '2,5' }), null],
    [form('out', { reason: 'crop_seed', amount: '500', crop: 's:x', item: 'Seed', quantity: '2,5,0' }), 'number.commaQuantity', 'finance.form.quantity'],
  ])('why Save is grey %#', (s, key, field) => {
    const why = saveBlock(s, TODAY);
    expect(why?.key ?? null).toBe(key);
    if (field) expect(why?.field).toBe(field);
    expect(canSave(s, TODAY)).toBe(key === null);
  });

  it('reads grouped amounts and comma litres into the total', () => {
    expect(total(form('in', { amount: '25,000' }))).toBe(25000);
    expect(total(form('milk', { litres: '7,25', rate: '1,000' }))).toBe(7250);
    expect(total(form('in', { amount: '7,25' }))).toBeNaN();
  });

  it('sends grouped and comma numbers plainly, as the route reads them', () => {
    expect(entryBody(form('milk', { litres: '7,25', rate: 'Rs 1,200', paidNow: '2,000' }), 'b1')).toMatchObject({ litres: '7.25', rate: '1200', paid_now: '2000' });
    expect(entryBody(form('in', { reason: 'manure', amount: '25,000' }), null)).toMatchObject({ amount: '25000' });
    expect(entryBody(form('out', { reason: 'wages', amount: '5,000', party: 'w1', advanceBack: '1,000' }), 'w1')).toMatchObject({ amount: '5000', advance_back: '1000' });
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

describe('a payment bigger than what is owed', () => {
  const ali = { id: 'b1', kind: 'buyer' as const, name: 'Ali', phone: null, balance: 1000 };
  const none = { ...ali, id: 'b2', name: 'Bano', balance: 0 };
  const ahead = { ...ali, id: 'b3', name: 'Chand', balance: -200 };
  const feedCo = { id: 's1', kind: 'supplier' as const, name: 'Feed Co', phone: null, balance: -2000 };
  const parties = [ali, none, ahead, feedCo];
  it.each([
    [form('in', { reason: 'buyer_paid', party: 'b1', amount: '1,500' }), { name: 'Ali', owed: 1000, extra: 500, toFarm: true }],
    [form('in', { reason: 'buyer_paid', party: 'b1', amount: '1000' }), null],
    [form('in', { reason: 'buyer_paid', party: 'b2', amount: '25,000' }), { name: 'Bano', owed: 0, extra: 25000, toFarm: true }],
    [form('in', { reason: 'buyer_paid', party: 'b3', amount: '300' }), { name: 'Chand', owed: 0, extra: 300, toFarm: true }],
    [form('in', { reason: 'buyer_paid', party: 'new', newName: ' Dilawar ', amount: '800' }), { name: 'Dilawar', owed: 0, extra: 800, toFarm: true }],
    [form('in', { reason: 'buyer_paid', party: 'new', newName: '', amount: '800' }), null],
    [form('in', { reason: 'buyer_advance', party: 'b2', amount: '800' }), null], // an advance said as such
    [form('out', { reason: 'supplier_paid', party: 's1', amount: '2,500' }), { name: 'Feed Co', owed: 2000, extra: 500, toFarm: false }],
    [form('out', { reason: 'supplier_paid', party: 's1', amount: '2000' }), null],
  ])('%#', (s, want) => {
    expect(overpayment(s, parties)).toEqual(want);
  });
});
