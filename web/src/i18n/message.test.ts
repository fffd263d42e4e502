import { describe, expect, it } from 'vitest';
import { formatMessage, parseMessage, type Args } from './message';
import { pluralRule } from './languages';

const fmt = (src: string, args: Args = {}) => formatMessage(src, args, pluralRule);

describe('formatting a text', () => {
  const cases: [string, string, Args, string][] = [
    ['plain text', 'Milk today', {}, 'Milk today'],
    ['an argument', 'Farm {name}', { name: 'Green Acres' }, 'Farm Green Acres'],
    ['a missing argument keeps its braces', 'Farm {name} at {place}', { name: 'A' }, 'Farm A at {place}'],
    ['a null argument keeps its braces', 'Farm {name}', { name: null }, 'Farm {name}'],
    ['number with a style writes the plain value', '{n, number, integer} L', { n: 12345.5 }, '12345.5 L'],
    ['a large number has no exponent', '{n}', { n: 1e21 }, '1000000000000000000000'],
    ['doubled apostrophe', "It''s {x}", { x: 'ok' }, "It's ok"],
    ['an ordinary apostrophe', "the farm's Farm Server", {}, "the farm's Farm Server"],
    ['apostrophe quotes a brace', "'{name}' is {name}", { name: 'x' }, '{name} is x'],
    ['quoted run keeps doubled apostrophes', "'{it''s}' done", {}, "{it's} done"],
    ['an unclosed quote runs to the end', "a '{b} {c}", { c: 'x' }, 'a {b} {c}'],
    ['a stray closing brace at the top is text', 'a } b', {}, 'a } b'],
    ['select', '{g, select, cow {Cow} bull {Bull} other {Animal}}', { g: 'bull' }, 'Bull'],
    ['select falls to other', '{g, select, cow {Cow} other {Animal}}', { g: 'calf' }, 'Animal'],
    ['select with an absent argument', '{g, select, cow {Cow} other {Animal}}', {}, 'Animal'],
    ['select matches an empty selector for an absent value', '{g, select, =x {X} other {O}}', {}, 'O'],
    ['# in a plain text is text', 'No. #{n}', { n: 3 }, 'No. #3'],
  ];
  it.each(cases)('%s', (_label, src, args, want) => {
    expect(fmt(src, args)).toBe(want);
  });
});

describe('plurals', () => {
  const text = '{n, plural, =0 {none} one {# cow} other {# cows}}';
  it.each([
    [0, 'none'],
    [1, '1 cow'],
    [2, '2 cows'],
    [1.5, '1.5 cows'],
    [-1, '-1 cows'],
  ])('%s gives %s', (n, want) => {
    expect(fmt(text, { n })).toBe(want);
  });

  it('takes a number given as text', () => {
    expect(fmt(text, { n: '1' })).toBe('1 cow');
  });

  it.each([
    ['absent', {}],
    ['null', { n: null }],
    ['not a number', { n: 'many' }],
  ])('an argument that is %s writes other with # kept', (_l, args: Args) => {
    expect(fmt(text, args)).toBe('# cows');
  });

  it('an offset shifts # and the category but not the exact match', () => {
    const src = '{n, plural, offset: 1 =1 {only you} one {you and # other} other {you and # others}}';
    expect(fmt(src, { n: 1 })).toBe('only you');
    expect(fmt(src, { n: 2 })).toBe('you and 1 other');
    expect(fmt(src, { n: 4 })).toBe('you and 3 others');
  });

  it('# inside a select inside a plural is the plural number', () => {
    const src = '{n, plural, other {{kind, select, cow {# cows} other {# head}}}}';
    expect(fmt(src, { n: 4, kind: 'cow' })).toBe('4 cows');
  });

  it("an apostrophe before # in a branch quotes it", () => {
    expect(fmt("{n, plural, other {'#' {n} and #}}", { n: 3 })).toBe('# 3 and 3');
  });
});

describe('syntax errors give no text', () => {
  it.each([
    ['an empty argument name', 'a {} b'],
    ['an argument that is not closed', 'a {name'],
    ['a branch that is not closed', '{n, plural, one {x other {y}}'],
    ['an unknown type', '{d, date, short}'],
    ['plural without other', '{n, plural, one {x}}'],
    ['select without other', '{g, select, cow {x}}'],
    ['plural without branches', '{n, plural,}'],
    ['a selector without a message', '{n, plural, one other {y}}'],
    ['a message without a selector', '{n, plural, {x} other {y}}'],
    ['an offset that is not a whole number', '{n, plural, offset:x other {y}}'],
  ])('%s', (_label, src) => {
    expect(parseMessage(src)).toBeNull();
    expect(fmt(src, { n: 1, name: 'x' })).toBeNull();
  });
});
