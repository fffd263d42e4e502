import { describe, expect, it } from 'vitest';
import en from './en.json';
import ur from './ur.json';
import { lookup, makeTranslator, translate, type Catalogue } from './translator';

function leafKeys(cat: Catalogue, prefix = ''): string[] {
  return Object.entries(cat).flatMap(([name, node]) =>
    typeof node === 'string' ? [prefix + name] : leafKeys(node, `${prefix}${name}.`),
  );
}

describe('the catalogues', () => {
  it('hold exactly the same keys in both languages', () => {
    expect(leafKeys(ur).sort()).toEqual(leafKeys(en).sort());
  });

  it('hold no blank and no broken text', () => {
    for (const [code, cat] of [['en', en], ['ur', ur]] as const) {
      const tr = makeTranslator(code, cat);
      for (const key of leafKeys(cat)) expect(tr.own(key), `${code} ${key}`).not.toBeNull();
    }
  });
});

describe('looking a key up', () => {
  const cat: Catalogue = { a: { b: 'Text', blank: '  \t', empty: '' }, top: 'Top' };
  it.each([
    ['a.b', 'Text'],
    ['top', 'Top'],
    ['a', null], // a section is not a text
    ['a.b.c', null], // cannot walk into a text
    ['a.blank', null],
    ['a.empty', null],
    ['a.missing', null],
    ['toString', null], // members the object has by nature are not keys
  ])('%s', (key, want) => {
    expect(lookup(cat, key)).toBe(want);
  });
});

describe('the translator and its fallbacks', () => {
  const english = makeTranslator('en', {
    only: { en: 'English only' },
    both: 'English both',
    blankInUrdu: 'English for blank',
    brokenInUrdu: 'English for broken',
    brokenEverywhere: 'Broken {',
    count: '{n, plural, one {# day} other {# days}}',
  });
  const urdu = makeTranslator('ur', {
    both: 'اردو',
    blankInUrdu: '   ',
    brokenInUrdu: '{n, plural, one {x}}',
    brokenEverywhere: 'اردو {',
  });

  it.each([
    ['both', 'اردو'],
    ['only.en', 'English only'],
    ['blankInUrdu', 'English for blank'],
    ['brokenInUrdu', 'English for broken'],
    ['brokenEverywhere', 'brokenEverywhere'],
    ['nowhere.at.all', 'nowhere.at.all'],
  ])('%s in Urdu', (key, want) => {
    expect(translate(urdu, english, key)).toBe(want);
  });

  it('formats the English fallback with its arguments', () => {
    expect(translate(urdu, english, 'count', { n: 1 })).toBe('1 day');
  });

  it('English with a missing key gives the key', () => {
    expect(translate(english, english, 'nav.nothing')).toBe('nav.nothing');
  });
});

describe('the idle-lock notice', () => {
  const english = makeTranslator('en', en);
  const urdu = makeTranslator('ur', ur);
  it.each([
    [{ count: 1 }, 'Locked after 1 minute without use. Sign in again.'],
    [{ count: 15 }, 'Locked after 15 minutes without use. Sign in again.'],
    [{}, 'Locked after # minutes without use. Sign in again.'],
  ])('in English with %o', (args, want) => {
    expect(translate(english, english, 'auth.lockedIdle', args)).toBe(want);
  });

  it('in Urdu inserts the count as a plain number', () => {
    expect(translate(urdu, english, 'auth.lockedIdle', { count: 15 })).toBe(
      '15 منٹ تک استعمال نہ ہونے پر بند ہو گیا۔ دوبارہ سائن اِن کریں۔',
    );
  });
});
