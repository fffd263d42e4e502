import { describe, expect, it } from 'vitest';
import { accessSummary, findJob, normalizeAccess, normalizeLoginId, offeredJobs } from './access';
import { handOverText } from './handOver';
import { usersBadge } from './Team';

describe('normalizeAccess', () => {
  it('caps team and reports and turns money on with finance', () => {
    const a = normalizeAccess({ team: 'record', reports: 'manage', finance: 'view', money: false });
    expect([a.team, a.reports, a.money]).toEqual(['view', 'view', true]);
  });
  it('reads anything else as no access', () => {
    const a = normalizeAccess({ herd: 'boss', money: 'yes' });
    expect([a.herd, a.money]).toEqual(['none', false]);
  });
});

describe('login IDs', () => {
  it.each([
    ['+92 300-1234567', '03001234567'],
    ['0300 1234567', '03001234567'],
    ['  Ali.Khan ', 'ali.khan'],
  ])('%s signs in as %s', (typed, want) => expect(normalizeLoginId(typed)).toBe(want));
});

describe('what the Team screen shows', () => {
  it('summarises offered areas above none, else Home and Settings only', () => {
    expect(accessSummary(findJob('milker')!.access, false)).toBe('Herd & animals: View · Milk: Record');
    expect(accessSummary(findJob('storekeeper')!.access, false)).toBe('Ration & feed: View');
    expect(accessSummary(findJob('storekeeper')!.access, true)).toBe('Ration & feed: View · Feed store: Record');
    expect(accessSummary(normalizeAccess({}), true)).toBe('Home and Settings only');
  });
  it('offers the store keeper only with the Feed store on, or to one who has it', () => {
    expect(offeredJobs(false).map((j) => j.key)).not.toContain('storekeeper');
    expect(offeredJobs(true).map((j) => j.key)).toContain('storekeeper');
    expect(offeredJobs(false, 'storekeeper').map((j) => j.key)).toContain('storekeeper');
  });
  it('counts users', () => {
    expect(usersBadge(1)).toBe('1 user');
    expect(usersBadge(3)).toBe('3 users');
  });
  it('writes the hand-over text line by line', () => {
    expect(handOverText('Bilal', 'bilal', 'pass-123')).toBe(
      'Velmora sign-in for Bilal\nOpen: Velmora on this computer\nLogin ID: bilal\nPassword: pass-123',
    );
  });
});
