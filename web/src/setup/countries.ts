import { countries as fetchCountries, type Country, type Zone } from '../api/app';

// The list never changes while the program runs: asked once, shared by the
// set-up screen and Settings. A failed load may be tried again.
let pending: Promise<Country[]> | null = null;
export function loadCountries(): Promise<Country[]> {
  pending ??= fetchCountries().catch((e: unknown) => {
    pending = null;
    throw e;
  });
  return pending;
}

export function pcTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
  } catch {
    return 'UTC';
  }
}

export function findCountry(list: Country[], code: string): Country | undefined {
  return list.find((c) => c.code === code);
}

// The zone to take for a country: the wanted one when it is the country's,
// else its first, else UTC.
export function zoneFor(country: Country | undefined, wanted: string | null | undefined): string {
  if (!country) return wanted || 'UTC';
  if (wanted && country.zones.some((z) => z.name === wanted)) return wanted;
  return country.zones[0]?.name ?? 'UTC';
}

// The set-up form starts from this computer's own time zone: the first
// country (in list order) that has it, and that zone.
export function startingChoice(list: Country[], pcZone: string): { country: string; timezone: string } {
  const country = list.find((c) => c.zones.some((z) => z.name === pcZone));
  if (!country) return { country: '', timezone: 'UTC' };
  return { country: country.code, timezone: zoneFor(country, pcZone) };
}

export function zoneLabel(z: Zone): string {
  return z.offset ? `${z.name} (${z.offset})` : z.name;
}

// Settings keeps the farm's present zone on top when the country does not
// list it, so saving never changes it by surprise.
export function zoneOptions(country: Country | undefined, current: string | null): Zone[] {
  const zones = country?.zones ?? [];
  if (current && !zones.some((z) => z.name === current)) return [{ name: current, offset: '' }, ...zones];
  return zones;
}
