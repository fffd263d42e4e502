import { t } from '../i18n/locale';
import { AREAS, LEVELS, type Area, type Level, type Person, type Role } from '../shell/gate';

// Areas, levels and jobs as the access editor and the member summaries show
// them. The core keeps the same rules; these only shape what is offered.

export type Access = Person['access'];

// The names and descriptions of areas, levels and jobs are the catalogue's
// (`team.area.<key>`, `team.level.<level>`, `team.job.<key>`), drawn in the
// language shown.
export interface AreaInfo {
  key: Area;
  levels: readonly Level[];
}

const ALL = LEVELS;

export const AREA_INFO: readonly AreaInfo[] = [
  { key: 'herd', levels: ALL },
  { key: 'health', levels: ALL },
  { key: 'milk', levels: ALL },
  { key: 'ration', levels: ALL },
  { key: 'feed', levels: ALL },
  { key: 'crops', levels: ALL },
  { key: 'finance', levels: ALL },
  { key: 'reports', levels: ['none', 'view'] },
  { key: 'team', levels: ['none', 'view', 'manage'] },
];

export const areaLabel = (a: AreaInfo | Area): string => t(`team.area.${typeof a === 'string' ? a : a.key}.label`);
export const areaHint = (a: AreaInfo): string => t(`team.area.${a.key}.hint`);
export const levelLabel = (l: Level): string => t(`team.level.${l}`);
export const levelsExplained = (): string => t('team.levelsExplained');

export interface Job {
  key: string;
  role: Exclude<Role, 'owner'>;
  access: Access;
}

export const jobLabel = (j: Job): string => t(`team.job.${j.key}.label`);
export const jobHint = (j: Job): string => t(`team.job.${j.key}.hint`);

function rec(levels: Level[], money: boolean): Access {
  const out = { money } as Access;
  AREAS.forEach((a, i) => (out[a] = levels[i] ?? 'none'));
  return out;
}

//                                         herd      health    milk      ration    feed      crops     finance   reports team
export const JOBS: readonly Job[] = [
  {
    key: 'manager',
    role: 'manager',
    access: rec(['manage', 'manage', 'manage', 'manage', 'manage', 'manage', 'manage', 'view', 'manage'], true),
  },
  {
    key: 'accountant',
    role: 'accountant',
    access: rec(['view', 'none', 'view', 'view', 'view', 'view', 'manage', 'view', 'none'], true),
  },
  {
    key: 'worker',
    role: 'worker',
    access: rec(['record', 'view', 'record', 'view', 'none', 'record', 'none', 'view', 'none'], false),
  },
  {
    key: 'milker',
    role: 'worker',
    access: rec(['view', 'none', 'record', 'none', 'none', 'none', 'none', 'none', 'none'], false),
  },
  {
    key: 'feeder',
    role: 'worker',
    access: rec(['view', 'none', 'none', 'view', 'none', 'record', 'none', 'none', 'none'], false),
  },
  {
    key: 'vet',
    role: 'worker',
    access: rec(['view', 'manage', 'view', 'none', 'none', 'none', 'none', 'none', 'none'], false),
  },
  {
    key: 'storekeeper',
    role: 'worker',
    access: rec(['none', 'none', 'none', 'view', 'record', 'none', 'none', 'none', 'none'], false),
  },
];

export const findJob = (key: string | null | undefined): Job | undefined => JOBS.find((j) => j.key === key);

// The jobs offered: the store keeper only while the Feed store is on, unless
// the member already has that job.
export function offeredJobs(feedStoreOn: boolean, current?: string | null): Job[] {
  return JOBS.filter((j) => j.key !== 'storekeeper' || feedStoreOn || current === 'storekeeper');
}

export function offeredAreas(feedStoreOn: boolean): AreaInfo[] {
  return AREA_INFO.filter((a) => a.key !== 'feed' || feedStoreOn);
}

const rank = (l: Level) => LEVELS.indexOf(l);

// Every level passes through here: capped to what the area allows, and
// any finance access means money is seen.
export function normalizeAccess(given: Partial<Record<string, unknown>>): Access {
  const out = { money: false } as Access;
  for (const info of AREA_INFO) {
    const v = given[info.key];
    const wanted = typeof v === 'string' && (LEVELS as readonly string[]).includes(v) ? (v as Level) : 'none';
    out[info.key] = [...info.levels].reverse().find((l) => rank(l) <= rank(wanted)) ?? 'none';
  }
  out.money = given.money === true || out.finance !== 'none';
  return out;
}

export function sameAccess(a: Access, b: Access): boolean {
  return a.money === b.money && AREAS.every((k) => a[k] === b[k]);
}

export function covers(a: Access, b: Access): boolean {
  return AREAS.every((k) => rank(a[k]) >= rank(b[k])) && (!b.money || a.money);
}

// "{area}: {level}" for each offered area above none.
export function accessSummary(access: Access, feedStoreOn: boolean): string {
  const parts = offeredAreas(feedStoreOn)
    .filter((a) => access[a.key] !== 'none')
    .map((a) => t('team.areaLevel', { area: areaLabel(a), level: levelLabel(access[a.key]) }));
  return parts.length ? parts.join(' · ') : t('team.homeOnly');
}

// The same normalising as the core: trim, lower-case, no blanks or hyphens;
// a Pakistani mobile with its country code becomes 03xxxxxxxxx.
export function normalizeLoginId(typed: string): string {
  const s = typed.trim().toLowerCase().replace(/[\s-]/g, '');
  const m = /^\+?92(3\d{9})$/.exec(s);
  return m ? `0${m[1]}` : s;
}
