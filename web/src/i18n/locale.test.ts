import { describe, expect, it } from 'vitest';
import { readStoredLocale } from './locale';

describe('the language chosen at start', () => {
  const storing = (v: string | null) => ({ getItem: () => v });
  it.each([
    ['ur', 'ur'],
    ['en', 'en'],
    ['fr', 'en'],
    ['UR', 'en'],
    ['', 'en'],
    [' ur', 'en'],
    [null, 'en'],
  ])('stored %j gives %s', (stored, want) => {
    expect(readStoredLocale(storing(stored))).toBe(want);
  });

  it('gives English without storage or when reading fails', () => {
    expect(readStoredLocale(null)).toBe('en');
    expect(
      readStoredLocale({
        getItem: () => {
          throw new Error('denied');
        },
      }),
    ).toBe('en');
  });
});
