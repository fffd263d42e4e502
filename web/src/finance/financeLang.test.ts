import { afterEach, describe, expect, it } from 'vitest';
import { locale, setLocale } from '../i18n/locale';
import { FINANCE_LANG_KEY, accountName, chooseFinanceLang, financeDir, financeLang, followAppLang, ft, readFinanceLang, setFinanceLang } from './financeLang';
import { balanceText, formBalanceText, grouped } from './money';

afterEach(() => {
  setLocale('en');
  followAppLang();
  localStorage.clear();
});

describe('the finance language', () => {
  it.each([
    ['ur', 'ur'],
    ['en', 'en'],
    [null, null],
    ['UR', null],
    ['fr', null],
  ])('stored %o reads as %s', (stored, lang) => {
    expect(readFinanceLang({ getItem: () => stored })).toBe(lang);
  });

  it('is no choice when storage cannot be read', () => {
    expect(readFinanceLang({ getItem: () => { throw new Error('denied'); } })).toBeNull();
  });

  it("follows the program's language until someone chooses otherwise on a finance screen", () => {
    setLocale('ur');
    expect([financeLang.value, financeDir(), ft('finance.title')]).toEqual(['ur', 'rtl', 'حساب کتاب']);
    chooseFinanceLang('en');
    expect(localStorage.getItem(FINANCE_LANG_KEY)).toBe('en');
    setLocale('en');
    setLocale('ur');
    expect(financeLang.value).toBe('en');
    // Choosing the program's language again is following it again.
    chooseFinanceLang('ur');
    expect(localStorage.getItem(FINANCE_LANG_KEY)).toBeNull();
    setLocale('en');
    expect(financeLang.value).toBe('en');
  });

  it('switches the finance labels and direction only, and is kept', () => {
    setFinanceLang('ur');
    expect(localStorage.getItem(FINANCE_LANG_KEY)).toBe('ur');
    expect([financeLang.value, financeDir(), locale.value]).toEqual(['ur', 'rtl', 'en']);
    expect([ft('finance.title'), ft('finance.moneyInHand'), ft('finance.loss')]).toEqual(['حساب کتاب', 'موجودہ رقم', 'نقصان (ٹیکس سے پہلے)']);
    expect(balanceText(1200)).toEqual({ text: 'قابلِ وصول Rs 1,200', tone: 'good' });
    setFinanceLang('en');
    expect([ft('finance.title'), financeDir()]).toEqual(['Finance', 'ltr']);
  });
});

describe('account names', () => {
  it('writes a built-in account in the finance language and keeps a name the farm gave', () => {
    expect(accountName('5010', 'Khal and choker')).toBe('Khal and choker');
    setFinanceLang('ur');
    expect(accountName('5010', 'Khal and choker')).toBe('کھل اور چوکر');
    expect(accountName('5010', 'Khal from Okara mill')).toBe('Khal from Okara mill');
    expect(accountName('5999', 'Tractor hire')).toBe('Tractor hire');
  });
});

describe('balance texts', () => {
  it.each([
    [12000.4, 'Receivable Rs 12,000', 'good'],
    [-2000, 'Payable Rs 2,000', 'critical'],
    [0, 'Nothing owed', 'muted'],
  ] as const)('%d', (balance, text, tone) => {
    expect(balanceText(balance)).toEqual({ text, tone });
  });

  it.each([
    [0.49, 'Ali and the farm are settled'],
    [-0.49, 'Ali and the farm are settled'],
    [0.5, 'Receivable from Ali: Rs 1'],
    [1234567, 'Receivable from Ali: Rs 1,234,567'],
    [-300, 'Payable to Ali: Rs 300'],
  ])('in the form, %d', (balance, text) => {
    expect(formBalanceText('Ali', balance)).toBe(text);
  });

  it('groups whole rupees and never shows minus nought', () => {
    expect([grouped(1234567.5), grouped(-0.3), grouped(999.49)]).toEqual(['1,234,568', '0', '999']);
  });
});
