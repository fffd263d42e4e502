import { describe, expect, it } from 'vitest';
import { scaledSize } from './photo';
import {
  bandOf,
  lastDays,
  listedAnimals,
  matchTag,
  offersDiscard,
  readLitres,
  rowWarnings,
  sessionForHour,
  shrinkOf,
  type MilkRecord,
  type ReviewRow,
} from './rules';

describe('litres typed per animal', () => {
  it.each([
    ['9.5', { kind: 'ok', litres: 9.5 }],
    ['9,5', { kind: 'ok', litres: 9.5 }],
    [' 12 ', { kind: 'ok', litres: 12 }],
    ['60', { kind: 'ok', litres: 60 }],
    ['60.004', { kind: 'ok', litres: 60 }],
    ['0.125', { kind: 'ok', litres: 0.13 }],
    ['', { kind: 'empty' }],
    ['   ', { kind: 'empty' }],
    ['60.01', { kind: 'bad' }],
    ['0', { kind: 'bad' }],
    ['0.004', { kind: 'bad' }],
    ['-3', { kind: 'bad' }],
    ['9,5,1', { kind: 'bad' }],
    ['9.', { kind: 'bad' }],
    ['1e1', { kind: 'bad' }],
    ['ten', { kind: 'bad' }],
  ])('%j reads as %j', (text, want) => {
    expect(readLitres(text)).toEqual(want);
  });
});

describe('the milking chosen by the hour', () => {
  it.each([
    [0, 'morning'],
    [11, 'morning'],
    [12, 'afternoon'],
    [15, 'afternoon'],
    [16, 'evening'],
    [23, 'evening'],
  ])('%i h is %s', (hour, want) => {
    expect(sessionForHour(hour)).toBe(want);
  });
});

describe('milk not accounted for', () => {
  it.each([
    // produced, sold, calves, home, discarded → litres, pct, band
    [100, 80, 5, 3, 10, 2, 2, 'ok'],
    [100, 85, 5, 3, 10, -3, -3, 'watch'],
    [100, 80, 5, 3, 7.9, 4.1, 4.1, 'high'],
    [100, 80, 5, 3, 8, 4, 4, 'watch'],
    [100, 80, 5, 3, 12.1, -0.1, -0.1, 'ok'],
    [0, 0, 0, 0, 0, 0, null, 'none'],
    [0, 5, 0, 0, 0, -5, null, 'none'],
    [33.33, 0.333, 0, 0, 0, 33, 99, 'high'],
  ])('%f produced, %f sold, %f+%f+%f used', (p, s, c, h, d, litres, pct, band) => {
    expect(shrinkOf(p, s, c, h, d)).toEqual({ litres, pct, band });
  });
  it('bands by absolute value', () => {
    expect([bandOf(null), bandOf(-2), bandOf(2.1), bandOf(-4), bandOf(4.01)]).toEqual(['none', 'ok', 'watch', 'watch', 'high']);
  });
  it('offers the suggested discard only when it differs by more than 0.05 L', () => {
    expect([offersDiscard(0, 5), offersDiscard(12.34, 12.3), offersDiscard(12.34, 12.2), offersDiscard(4, null)]).toEqual([false, false, true, true]);
  });
});

describe('animals listed for milking', () => {
  const a = (id: string, sex: string, stage: string | null, status = 'active') => ({ id, sex, life_stage: stage, status });
  const herd = [a('1', 'female', 'milking_cow'), a('2', 'female', null), a('3', 'female', 'heifer'), a('4', 'male', 'bull'), a('5', 'female', 'milking_cow', 'sold'), a('6', 'female', 'dry_cow')];
  const ids = (list: { id: string }[]) => list.map((x) => x.id);
  it('lists the milk-eligible, or every active animal when asked', () => {
    expect(listedAnimals(herd, false)).toEqual({ shown: herd.slice(0, 2), others: 3 });
    expect(ids(listedAnimals(herd, true).shown)).toEqual(['1', '2', '3', '4', '6']);
    expect(ids(listedAnimals(herd.slice(2, 4), false).shown)).toEqual(['3', '4']);
  });
  it('days of the last week end today', () => {
    expect(lastDays('2026-03-02', 3)).toEqual(['2026-02-28', '2026-03-01', '2026-03-02']);
  });
});

describe('reading a photo', () => {
  const animals = [{ id: 'a', tag_id: 'C-001' }, { id: 'b', tag_id: 'PK 12' }, { id: 'c', tag_id: 'X12' }, { id: 'd', tag_id: '0007' }];
  it.each([
    ['c001', 'a'],
    [' C 001 ', 'a'],
    ['pk-12', 'b'],
    ['12', null], // two animals have the digits 12
    ['7', 'd'],
    ['007', 'd'],
    ['Z9', null],
    ['', null],
  ])('%j is %j', (written, id) => {
    expect(matchTag(written, animals)?.id ?? null).toBe(id);
  });
  it('warns per row', () => {
    const base: ReviewRow = { key: 0, written: 'C1', animalId: 'a', litres: '9', session: 'morning', date: '2026-01-02', unclear: false, include: true };
    const rows: ReviewRow[] = [
      { ...base, key: 1, unclear: true },
      { ...base, key: 2, animalId: 'b', litres: '' },
      { ...base, key: 3, animalId: '', litres: '61' },
      { ...base, key: 4 },
      { ...base, key: 5, animalId: 'c', session: 'evening' },
      { ...base, key: 6, animalId: 'd', date: '2026-01-04' },
    ];
    const saved: MilkRecord[] = [{ id: 'r', animal_id: 'c', date: '2026-01-02', session: 'evening', volume_liters: 1, fat_pct: null, protein_pct: null, scc: null }];
    const w = rowWarnings(rows, saved, '2026-01-03');
    expect(Object.fromEntries(w)).toEqual({
      1: ['unclear', 'twice'],
      2: ['noLitres'],
      3: ['noAnimal', 'over60'],
      4: ['twice'],
      5: ['replaces'],
      6: ['future'],
    });
  });
});

describe('a photo before it is sent', () => {
  it.each([
    [4000, 3000, 2000, 1500],
    [1500, 4500, 667, 2000],
    [2000, 1000, 2000, 1000],
    [800, 600, 800, 600],
  ])('%i × %i is sent as %i × %i', (w, h, sw, sh) => {
    expect(scaledSize(w, h)).toEqual({ width: sw, height: sh });
  });
});
