import { describe, expect, it } from 'vitest';
import en from '../i18n/en.json';
import ur from '../i18n/ur.json';
import { problemKey, readAmount, readQuantity, valueOf, type TypedNumber } from './typedNumber';

const ok = (value: number, text: string): TypedNumber => ({ kind: 'ok', value, text });
const bad = (problem: 'notNumber' | 'comma' | 'decimals'): TypedNumber => ({ kind: 'bad', problem });
const EMPTY: TypedNumber = { kind: 'empty' };

describe('an amount of money', () => {
  it.each<[string, TypedNumber]>([
    ['', EMPTY],
    ['   ', EMPTY],
    ['Rs ', EMPTY],
    ['25000', ok(25000, '25000')],
    ['25,000', ok(25000, '25000')],
    [' 25,000 ', ok(25000, '25000')],
    ['2,500,000', ok(2500000, '2500000')],
    ['25,00,000', ok(2500000, '2500000')], // lakhs, as written in Pakistan
    ['1,00,00,000', ok(10000000, '10000000')],
    ['1,250.50', ok(1250.5, '1250.50')],
    ['Rs 25,000', ok(25000, '25000')],
    ['rs.1200', ok(1200, '1200')],
    ['7.25', ok(7.25, '7.25')],
    ['.5', ok(0.5, '0.5')],
    ['12.', ok(12, '12')],
    ['007', ok(7, '7')],
    ['0', ok(0, '0')],
    ['۲۵,۰۰۰', ok(25000, '25000')], // Urdu keyboard digits
    ['٢٥٬٠٠٠٫٥', ok(25000.5, '25000.5')], // Arabic digits, group and decimal marks
    ['7,25', bad('comma')], // a comma in an amount groups thousands: a guess either way
    ['25,0000', bad('comma')],
    ['2,5,000', bad('comma')],
    [',500', bad('comma')],
    ['25,000,', bad('comma')],
    ['12.345', bad('decimals')],
    ['-500', bad('notNumber')],
    ['0x10', bad('notNumber')],
    ['1e5', bad('notNumber')],
    ['25 000', bad('notNumber')],
    ['abc', bad('notNumber')],
    ['.', bad('notNumber')],
    [',', bad('notNumber')],
    ['1.2.3', bad('notNumber')],
    ['9'.repeat(400), bad('notNumber')],
  ])('%j', (typed, want) => {
    expect(readAmount(typed)).toEqual(want);
  });

  it('takes as many decimals as the field allows', () => {
    expect(readAmount('12.345', 3)).toEqual(ok(12.345, '12.345'));
    expect(readAmount('12.5', 0)).toEqual(bad('decimals'));
  });
});

describe('a quantity (litres, kilograms)', () => {
  it.each<[string, TypedNumber]>([
    ['', EMPTY],
    ['7.25', ok(7.25, '7.25')],
    ['7,25', ok(7.25, '7.25')], // the decimal mark of many scales and phones
    ['7,5', ok(7.5, '7.5')],
    ['16,000', ok(16000, '16000')], // three digits after a comma: thousands
    ['16,000.5', ok(16000.5, '16000.5')],
    ['1,25,000', ok(125000, '125000')],
    ['12,345,678', ok(12345678, '12345678')],
    ['7,2,5', bad('comma')],
    ['7,2500', bad('comma')],
    ['7,25.5', bad('comma')],
    ['7.255', bad('decimals')],
    ['Rs 5', bad('notNumber')], // no money words in a quantity
    ['0x10', bad('notNumber')],
  ])('%j', (typed, want) => {
    expect(readQuantity(typed)).toEqual(want);
  });
});

describe('the value a form sums while typing', () => {
  it.each<[TypedNumber, number]>([
    [EMPTY, 0],
    [ok(12.5, '12.5'), 12.5],
  ])('%j', (t, want) => expect(valueOf(t)).toBe(want));
  it('is not a number when it cannot be read', () => expect(valueOf(bad('comma'))).toBeNaN());
});

describe('every problem has its sentence in both catalogues', () => {
  const lookup = (cat: unknown, key: string) => key.split('.').reduce<unknown>((o, k) => (o as Record<string, unknown> | undefined)?.[k], cat);
  it.each([
    ['notNumber', 'amount'],
    ['comma', 'amount'],
    ['comma', 'quantity'],
    ['decimals', 'amount'],
  ] as const)('%s in an %s', (problem, kind) => {
    const key = problemKey(problem, kind);
    for (const cat of [en, ur]) expect(lookup(cat, key)).toMatch(/\{field\}/);
  });
});
