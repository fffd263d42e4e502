import { isUnder } from './gate';

export type NavSection = 'farm' | 'account';

export interface NavEntry {
  path: string;
  label: string; // English; shown when the language lacks `key`
  key: string;
  section: NavSection;
  bottomBar: boolean;
  alsoLit?: string[];
}

export const SECTIONS: { id: NavSection; label: string; key: string }[] = [
  { id: 'farm', label: 'Farm', key: 'nav.sections.farm' },
  { id: 'account', label: 'Account', key: 'nav.sections.account' },
];

// The whole list, in its order. Only entries whose screen is registered and
// which the page gate allows are shown.
export const NAV: NavEntry[] = [
  { path: '/dashboard', label: 'Home', key: 'nav.home', section: 'farm', bottomBar: true },
  { path: '/herd', label: 'Herd', key: 'nav.herd', section: 'farm', bottomBar: true, alsoLit: ['/animals'] },
  { path: '/health', label: 'Health', key: 'nav.health', section: 'farm', bottomBar: true },
  { path: '/milk', label: 'Milk', key: 'nav.milk', section: 'farm', bottomBar: true },
  { path: '/ration', label: 'Ration', key: 'nav.ration', section: 'farm', bottomBar: false },
  { path: '/ration/tmr', label: 'TMR', key: 'nav.tmr', section: 'farm', bottomBar: false },
  { path: '/feed-store', label: 'Feed store', key: 'nav.feedStore', section: 'farm', bottomBar: false },
  { path: '/crops', label: 'Crops', key: 'nav.crops', section: 'farm', bottomBar: false },
  { path: '/finance', label: 'Finance', key: 'nav.finance', section: 'farm', bottomBar: false },
  { path: '/performance', label: 'Performance', key: 'nav.performance', section: 'farm', bottomBar: false },
  { path: '/reports', label: 'Reports', key: 'nav.reports', section: 'farm', bottomBar: false },
  { path: '/team', label: 'Team', key: 'nav.team', section: 'account', bottomBar: false },
  { path: '/settings', label: 'Settings', key: 'nav.settings', section: 'account', bottomBar: false },
  { path: '/sync', label: 'Sync', key: 'nav.sync', section: 'account', bottomBar: false },
  { path: '/export', label: 'Export', key: 'nav.export', section: 'account', bottomBar: false },
  { path: '/backups', label: 'Backups', key: 'nav.backups', section: 'account', bottomBar: false },
  { path: '/about', label: 'About', key: 'nav.about', section: 'account', bottomBar: false },
];

// The shown entry whose path (or also-lit path) is the current path or a
// parent of it; the longest such path wins, so `/ration/tmr` beats `/ration`.
export function activeEntry(shown: NavEntry[], path: string): NavEntry | null {
  let best: NavEntry | null = null;
  let bestLength = -1;
  for (const entry of shown) {
    for (const p of [entry.path, ...(entry.alsoLit ?? [])]) {
      if (isUnder(path, p) && p.length > bestLength) {
        best = entry;
        bestLength = p.length;
      }
    }
  }
  return best;
}

// The narrow bottom bar: the first four bottom-bar entries, plus "More" when
// the active entry is not one of them.
export function bottomBar(shown: NavEntry[], active: NavEntry | null): { entries: NavEntry[]; more: boolean } {
  const entries = shown.filter((e) => e.bottomBar).slice(0, 4);
  return { entries, more: active !== null && !entries.includes(active) };
}
