import type { FarmSections } from '../api/farm';

export const AREAS = ['herd', 'health', 'milk', 'ration', 'feed', 'crops', 'finance', 'reports', 'team'] as const;
export type Area = (typeof AREAS)[number];
export const LEVELS = ['none', 'view', 'record', 'manage'] as const;
export type Level = (typeof LEVELS)[number];
export type Role = 'owner' | 'manager' | 'accountant' | 'worker';

export interface Person {
  role: Role;
  access: Record<Area, Level> & { money: boolean };
}

// Who the gate sees when nobody signs in on this computer.
export const OWNER: Person = {
  role: 'owner',
  access: {
    herd: 'manage',
    health: 'manage',
    milk: 'manage',
    ration: 'manage',
    feed: 'manage',
    crops: 'manage',
    finance: 'manage',
    reports: 'view',
    team: 'manage',
    money: true,
  },
};

export function atLeast(level: Level, wanted: Level): boolean {
  return LEVELS.indexOf(level) >= LEVELS.indexOf(wanted);
}

// A path is under P when it is P or continues P with "/".
export function isUnder(path: string, prefix: string): boolean {
  return path === prefix || path.startsWith(`${prefix}/`);
}

// First match wins: `/milk/sales` is money, so it sits before `/milk`.
const AREA_OF_PATH: [string, Area][] = [
  ['/milk/sales', 'finance'],
  ['/herd', 'herd'],
  ['/animals', 'herd'],
  ['/log', 'herd'],
  ['/health', 'health'],
  ['/breeding', 'health'],
  ['/milk', 'milk'],
  ['/feed-store', 'feed'],
  ['/ration', 'ration'],
  ['/feed', 'ration'],
  ['/crops', 'crops'],
  ['/finance', 'finance'],
  ['/performance', 'reports'],
  ['/reports', 'reports'],
  ['/team', 'team'],
];

export function areaOf(path: string): Area | null {
  return AREA_OF_PATH.find(([prefix]) => isUnder(path, prefix))?.[1] ?? null;
}

export function canOpenPage(person: Person, path: string, sections: FarmSections): boolean {
  if (['/sync', '/export', '/backups'].some((p) => isUnder(path, p))) {
    return person.role === 'owner' || atLeast(person.access.team, 'manage');
  }
  if (isUnder(path, '/feed-store') && !sections.feed_store) return false;
  if (isUnder(path, '/ration/tmr') && !sections.tmr) return false;
  const area = areaOf(path);
  return area === null || atLeast(person.access[area], 'view');
}
