import { afterEach, describe, expect, it } from 'vitest';
import { followAppLang, setFinanceLang } from './financeLang';
import type { StatementRow } from './financeApi';
import { statementText, waNumber, whatsappLink } from './whatsapp';

describe('phone number for WhatsApp', () => {
  it.each([
    ['+92 300 1234567', '923001234567'],
    ['0092 300 1234567', '923001234567'],
    ['0300 1234567', '923001234567'],
    ['0300-123-4567', '923001234567'],
    ['923001234567', '923001234567'],
    ['+44 20 7946 0958', '442079460958'],
    ['0300 1234', null], // 9 digits with the 92 in front: too short
    ['0300 12345', '9230012345'], // 10 is enough
    ['+1234567890123456', null], // 16 digits
    ['', null],
    [null, null],
    ['call me', null],
  ])('%o → %o', (typed, expected) => {
    expect(waNumber(typed)).toBe(expected);
  });

  it('leaves the number out of the chat link when there is none', () => {
    expect(whatsappLink('0300 12', 'a b')).toBe('https://wa.me/?text=a%20b');
    expect(whatsappLink('0300 1234567', 'Rs 1,000\n&')).toBe('https://wa.me/923001234567?text=Rs%201%2C000%0A%26');
  });
});

const row = (i: number, change: number, balance: number, memo: string | null = `Milk ${i}`): StatementRow => ({
  entry_id: `e${i}`, voucher_no: i, date: `2025-06-${String(i).padStart(2, '0')}`, memo, change, quantity: null, unit: null, balance,
});

describe('statement text', () => {
  afterEach(() => followAppLang());

  it('is written in the finance language, dates with their year', () => {
    setFinanceLang('ur');
    const text = statementText('Green Acres', 'Ali', '2025-06-30', [row(1, 500, 500, null)], 500);
    expect(text).toBe('Green Acres\nکھاتہ: Ali\nبتاریخ پیر 30 جون 2025\n\nاتوار 1 جون 2025: اندراج + Rs 500\n\nآپ کے ذمے: Rs 500');
  });

  it('shows the last eight of ten rows, oldest of them first', () => {
    const rows = Array.from({ length: 10 }, (_, i) => row(i + 1, 1000, 1000 * (i + 1)));
    const lines = statementText('Green Acres', 'Ali Dairy', '2025-06-30', rows, 10000).split('\n');
    expect(lines.slice(0, 5)).toEqual(['Green Acres', 'Account: Ali Dairy', 'As at Mon 30 Jun 2025', '', '(last 8 entries)']);
    expect(lines.slice(5, 13)).toEqual(rows.slice(2).map((r) => expect.stringContaining(r.memo!)));
    expect(lines[5]).toBe('Tue 3 Jun 2025: Milk 3 + Rs 1,000');
    expect(lines.slice(13)).toEqual(['', 'Balance to pay: Rs 10,000']);
  });

  it.each([
    [[], 0, 'Green Acres\nAccount: Ali\nAs at Mon 30 Jun 2025\n\nBalance: nothing owed'],
    [[row(1, -2000, -2000, null)], -2000, 'Green Acres\nAccount: Ali\nAs at Mon 30 Jun 2025\n\nSun 1 Jun 2025: Entry - Rs 2,000\n\nWe owe you: Rs 2,000'],
    [[row(1, 500.4, 500.4, 'Paid')], 500.4, 'Green Acres\nAccount: Ali\nAs at Mon 30 Jun 2025\n\nSun 1 Jun 2025: Paid + Rs 500\n\nBalance to pay: Rs 500'],
  ])('rows %#', (rows, balance, text) => {
    expect(statementText('Green Acres', 'Ali', '2025-06-30', rows, balance)).toBe(text);
  });
});
