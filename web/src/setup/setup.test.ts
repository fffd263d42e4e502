import { describe, expect, it } from 'vitest';
import type { Country } from '../api/app';
import { startingChoice, zoneFor, zoneOptions } from './countries';
import { PASSWORDS_DIFFER, newFarmRequest, type NewFarmForm } from './newFarm';

const LIST: Country[] = [
  { code: 'PK', name: 'Pakistan', zones: [{ name: 'Asia/Karachi', offset: 'UTC+05:00' }] },
  { code: 'AQ', name: 'Antarctica', zones: [] },
  {
    code: 'GB',
    name: 'United Kingdom',
    zones: [{ name: 'Europe/London', offset: 'UTC' }],
  },
  {
    code: 'US',
    name: 'United States',
    zones: [
      { name: 'America/New_York', offset: 'UTC-05:00' },
      { name: 'America/Chicago', offset: 'UTC-06:00' },
    ],
  },
];
const byCode = (c: string) => LIST.find((x) => x.code === c);

describe('the starting country and time zone', () => {
  it.each([
    ['Asia/Karachi', { country: 'PK', timezone: 'Asia/Karachi' }],
    ['America/Chicago', { country: 'US', timezone: 'America/Chicago' }],
    ['Etc/UTC', { country: '', timezone: 'UTC' }],
  ])('on a computer in %s', (zone, want) => {
    expect(startingChoice(LIST, zone)).toEqual(want);
  });
});

describe('choosing a country', () => {
  it.each([
    ['US', 'America/Chicago', 'America/Chicago'], // the zone belongs to it: kept
    ['US', 'Asia/Karachi', 'America/New_York'], // else its first
    ['AQ', 'Asia/Karachi', 'UTC'], // else UTC
  ])('%s with %s gives %s', (code, wanted, want) => {
    expect(zoneFor(byCode(code), wanted)).toBe(want);
  });

  it('keeps the farm\u2019s present zone on top in Settings when the country lacks it', () => {
    expect(zoneOptions(byCode('GB'), 'Asia/Dubai').map((z) => z.name)).toEqual(['Asia/Dubai', 'Europe/London']);
    expect(zoneOptions(byCode('GB'), 'Europe/London').map((z) => z.name)).toEqual(['Europe/London']);
  });
});

describe('the new-farm request', () => {
  const base: NewFarmForm = {
    name: 'Green Acres',
    country: 'PK',
    timezone: 'Asia/Karachi',
    ownerName: '',
    loginId: '',
    password: '',
    passwordAgain: '',
  };

  it('without any login field sends no login', () => {
    expect(newFarmRequest(base)).toEqual({ body: { name: 'Green Acres', country: 'PK', timezone: 'Asia/Karachi' } });
  });

  it('with a login sends it with the farm', () => {
    const form = { ...base, ownerName: 'Ali', loginId: 'ali', password: 'secret-1', passwordAgain: 'secret-1' };
    expect(newFarmRequest(form)).toEqual({
      body: { name: 'Green Acres', country: 'PK', timezone: 'Asia/Karachi', login: { name: 'Ali', loginId: 'ali', password: 'secret-1' } },
    });
  });

  it.each([
    ['two different passwords', { password: 'a', passwordAgain: 'b' }],
    ['only the second password', { passwordAgain: 'b' }],
    ['a name with no passwords typed the same', { ownerName: 'Ali', password: 'x' }],
  ])('%s is refused before sending', (_l, patch) => {
    expect(newFarmRequest({ ...base, ...patch })).toEqual({ refusal: PASSWORDS_DIFFER });
  });

  it('leaves the country for the core to refuse when none was chosen', () => {
    expect(newFarmRequest({ ...base, country: '' })).toEqual({ body: { name: 'Green Acres', country: '' } });
  });
});
