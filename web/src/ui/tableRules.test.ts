import { describe, expect, it } from 'vitest';
import { tagKey, tagMatches } from './tableRules';

// A tag is found however its separators were typed, on every screen that
// searches by tag.
describe('searching by tag', () => {
  it.each([
    ['PK-0121', 'PK-0121', true],
    ['PK-0121', 'pk0121', true],
    ['PK0121', 'PK-0121', true],
    ['PK-0121', 'pk 01', true],
    ['PK-0121', '-', true], // separators alone match as typed
    ['PK0121', '-', false],
    ['PK-0121', 'PK-0122', false],
    [null, 'PK', false],
    [null, '  ', true], // an empty search shows every row
  ] as const)('%j searched with %j: %s', (tag, search, found) => {
    expect(tagMatches(tag, search)).toBe(found);
  });

  it.each([
    ['A/1.b_2 x-3', 'a1b2x3'],
    ['---', ''],
  ])('%j compares as %j', (typed, key) => expect(tagKey(typed)).toBe(key));
});
