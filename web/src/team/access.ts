import { AREAS, LEVELS, type Area, type Level, type Person, type Role } from '../shell/gate';

// Areas, levels and jobs as the access editor and the member summaries show
// them. The core keeps the same rules; these only shape what is offered.

export type Access = Person['access'];

export interface AreaInfo {
  key: Area;
  label: string;
  hint: string;
  levels: readonly Level[];
}

const ALL = LEVELS;

export const AREA_INFO: readonly AreaInfo[] = [
  { key: 'herd', label: 'Herd & animals', hint: 'Animal list and details; record weights; add and edit animals', levels: ALL },
  { key: 'health', label: 'Health & breeding', hint: 'Health tasks, treatments, vaccinations, heats and pregnancy', levels: ALL },
  { key: 'milk', label: 'Milk', hint: 'Daily milk yields and where the milk went', levels: ALL },
  { key: 'ration', label: 'Ration & feed', hint: 'The ration in use and feed plans', levels: ALL },
  {
    key: 'feed',
    label: 'Feed store',
    hint: 'Feed stock, purchases, feed-out and loss (when the farm uses the Feed store)',
    levels: ALL,
  },
  { key: 'crops', label: 'Crops', hint: 'Fields, sowing, field work and cuts', levels: ALL },
  { key: 'finance', label: 'Finance & milk sales', hint: 'Books, payments, company milk sales and slips', levels: ALL },
  { key: 'reports', label: 'Performance & reports', hint: 'Charts and reports across the farm', levels: ['none', 'view'] },
  { key: 'team', label: 'Team', hint: 'Add people, set their access, remove them', levels: ['none', 'view', 'manage'] },
];

export const LEVEL_LABEL: Record<Level, string> = { none: 'No access', view: 'View', record: 'Record', manage: 'Manage' };

export const LEVELS_EXPLAINED = 'View: can look. Record: can also enter daily work. Manage: can also change, delete and set up.';

export interface Job {
  key: string;
  label: string;
  role: Exclude<Role, 'owner'>;
  hint: string;
  access: Access;
}

function rec(levels: Level[], money: boolean): Access {
  const out = { money } as Access;
  AREAS.forEach((a, i) => (out[a] = levels[i] ?? 'none'));
  return out;
}

//                                         herd      health    milk      ration    feed      crops     finance   reports team
export const JOBS: readonly Job[] = [
  {
    key: 'manager',
    label: 'Manager',
    role: 'manager',
    hint: 'Runs the farm day to day: every area, money and the team, like the owner.',
    access: rec(['manage', 'manage', 'manage', 'manage', 'manage', 'manage', 'manage', 'view', 'manage'], true),
  },
  {
    key: 'accountant',
    label: 'Accountant',
    role: 'accountant',
    hint: 'Finance and milk sales; sees herd, milk, ration, crops and reports.',
    access: rec(['view', 'none', 'view', 'view', 'view', 'view', 'manage', 'view', 'none'], true),
  },
  {
    key: 'worker',
    label: 'Worker',
    role: 'worker',
    hint: 'Records milk, weights and field work; sees health, ration and reports. No money.',
    access: rec(['record', 'view', 'record', 'view', 'none', 'record', 'none', 'view', 'none'], false),
  },
  {
    key: 'milker',
    label: 'Milker',
    role: 'worker',
    hint: 'Records milk; sees the animal list. Nothing else.',
    access: rec(['view', 'none', 'record', 'none', 'none', 'none', 'none', 'none', 'none'], false),
  },
  {
    key: 'feeder',
    label: 'Feed man',
    role: 'worker',
    hint: 'Sees the ration; records field work and cuts; sees the animal list.',
    access: rec(['view', 'none', 'none', 'view', 'none', 'record', 'none', 'none', 'none'], false),
  },
  {
    key: 'vet',
    label: 'Vet / doctor',
    role: 'worker',
    hint: 'Manages health and breeding; sees animals and milk.',
    access: rec(['view', 'manage', 'view', 'none', 'none', 'none', 'none', 'none', 'none'], false),
  },
  {
    key: 'storekeeper',
    label: 'Store keeper',
    role: 'worker',
    hint: 'Keeps the feed store: stock, feed-out and loss; sees the ration. No money unless the owner ticks it. Needs the Feed store turned on.',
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
    .map((a) => `${a.label}: ${LEVEL_LABEL[access[a.key]]}`);
  return parts.length ? parts.join(' · ') : 'Home and Settings only';
}

// The same normalising as the core: trim, lower-case, no blanks or hyphens;
// a Pakistani mobile with its country code becomes 03xxxxxxxxx.
export function normalizeLoginId(typed: string): string {
  const s = typed.trim().toLowerCase().replace(/[\s-]/g, '');
  const m = /^\+?92(3\d{9})$/.exec(s);
  return m ? `0${m[1]}` : s;
}
