import { afterEach, describe, expect, it } from 'vitest';
import { setLocale, t } from '../i18n/locale';
import { memoWords } from './memoWords';

describe("the books' memos in the reader's language", () => {
  afterEach(() => setLocale('en'));

  it.each([
    'Milk 25 L at Rs 170 to Village shop',
    'Milk 12.5 L at Rs 150',
    'Milk delivered to Ali Dairy: 137 L at Rs 150',
    'Sold animal VM0027',
    'Bought animal PK-0121',
    'Animal VM0003 died',
    'Payment from Collection centre',
    'Khal and choker',
    'Wages Bashir March',
    'Bought a new bucket',
  ])('reads %s in English as it was written', (memo) => {
    expect(memoWords(memo, t)).toBe(memo);
  });

  it.each([
    ['Milk 25 L at Rs 170 to Village shop', ['25', '170', 'Village shop']],
    ['Payment from Collection centre', ['Collection centre']],
    ['Sold animal VM0027', ['VM0027']],
    ['Khal and choker', []],
  ])('reads %s in Urdu, keeping its names and numbers', (memo, kept) => {
    setLocale('ur');
    const text = memoWords(memo, t);
    let rest = text;
    for (const k of kept) {
      expect(text).toContain(k);
      rest = rest.replace(k, '');
    }
    // Litres and rupees keep their Latin units, as on every finance screen.
    expect(rest.replace(/\b(L|Rs)\b/g, '')).not.toMatch(/[A-Za-z]/);
  });

  it('leaves a memo a person typed as it was', () => {
    setLocale('ur');
    expect(memoWords('Bought a new bucket', t)).toBe('Bought a new bucket');
  });
});
