import { describe, expect, it } from 'vitest';
import { OWNER, canOpenPage, type Person } from './gate';
import { NAV, activeEntry, bottomBar } from './nav';
import { makeRegistry, resolve, type Registry } from './registry';
import { parseHash } from './router';

describe('reading the part after "#"', () => {
  it.each([
    ['', { path: '/dashboard', query: '' }],
    ['#', { path: '/dashboard', query: '' }],
    ['#herd', { path: '/dashboard', query: '' }],
    ['#/milk', { path: '/milk', query: '' }],
    ['#/animals/a%20b?exit=1', { path: '/animals/a%20b', query: 'exit=1' }],
    ['#/ration/r1?x=1?y', { path: '/ration/r1', query: 'x=1?y' }],
  ])('%s', (hash, want) => {
    expect(parseHash(hash)).toEqual(want);
  });
});

describe('resolving a path to a screen', () => {
  const screen = (name: string) => ({ render: () => name });
  const reg: Registry = makeRegistry();
  for (const path of ['/dashboard', '/crops', '/crops/costs', '/animals']) reg.screens.set(path, { path, ...screen(path) });
  reg.patterns.push({ prefix: '/animals/', ...screen('animal') }, { prefix: '/crops/', ...screen('sowing') });

  const shown = (path: string) => {
    const r = resolve(reg, path, '/dashboard');
    return r && { screen: r.def.render({ route: { path, query: '' } }), id: r.id };
  };

  it.each([
    ['/crops/costs', { screen: '/crops/costs', id: undefined }],
    ['/crops/s-1', { screen: 'sowing', id: 's-1' }],
    ['/animals/a%20b', { screen: 'animal', id: 'a b' }],
    ['/animals/%E0%A4', { screen: 'animal', id: '%E0%A4' }],
    ['/animals/', { screen: '/dashboard', id: undefined }],
    ['/animals/x/y', { screen: '/dashboard', id: undefined }],
    ['/nowhere', { screen: '/dashboard', id: undefined }],
  ])('%s', (path, want) => {
    expect(shown(path)).toEqual(want);
  });
});

describe('the lit navigation entry', () => {
  const lit = (path: string) => activeEntry(NAV, path)?.path ?? null;
  it.each([
    ['/animals/abc', '/herd'],
    ['/health/treatments', '/health'],
    ['/ration/tmr', '/ration/tmr'],
    ['/ration/r-9', '/ration'],
    ['/milk/sales', '/milk'],
    ['/milkman', null],
    ['/nowhere', null],
  ])('%s lights %s', (path, want) => {
    expect(lit(path)).toBe(want);
  });
});

describe('the narrow bottom bar', () => {
  const byPath = (p: string) => NAV.find((e) => e.path === p)!;
  it('holds the first four bottom-bar entries and "More" when the lit entry is elsewhere', () => {
    const { entries, more } = bottomBar(NAV, byPath('/settings'));
    expect(entries.map((e) => e.path)).toEqual(['/dashboard', '/herd', '/health', '/milk']);
    expect(more).toBe(true);
  });
  it('has no "More" when the lit entry is in the bar', () => {
    expect(bottomBar(NAV, byPath('/milk')).more).toBe(false);
  });
});

describe('the page gate', () => {
  const off = { feed_store: false, tmr: false };
  const on = { feed_store: true, tmr: true };
  const worker: Person = {
    role: 'worker',
    access: { ...OWNER.access, finance: 'none', team: 'record', herd: 'view', crops: 'none', money: false },
  };
  it.each([
    [OWNER, '/feed-store', off, false],
    [OWNER, '/feed-store', on, true],
    [OWNER, '/ration/tmr', off, false],
    [OWNER, '/ration', off, true],
    [OWNER, '/backups', off, true],
    [worker, '/backups', off, false],
    [worker, '/sync', off, false],
    [worker, '/export', off, false],
    [worker, '/milk/sales', off, false], // money, not milk
    [worker, '/milk', off, true],
    [worker, '/animals/a1', off, true],
    [worker, '/crops/s1', off, false],
    [worker, '/settings', off, true],
    [worker, '/about', off, true],
  ] as const)('%#: %s %s', (person, path, sections, want) => {
    expect(canOpenPage(person, path, sections)).toBe(want);
  });
});
