import { computed, signal } from '@preact/signals';
import { canOpenPage } from './gate';
import { person } from '../ui/person';
import { NAV, activeEntry, type NavEntry } from './nav';
import { registry } from './screens';
import { route } from './router';
import { sections, status } from './startup';
import { readSetting, writeSetting } from './storage';

export const SIDEBAR_KEY = 'velmora.desktop.sidebar-collapsed';

export const sidebarCollapsed = signal(readSetting(SIDEBAR_KEY) === '1');

export function toggleSidebar(): void {
  sidebarCollapsed.value = !sidebarCollapsed.value;
  writeSetting(SIDEBAR_KEY, sidebarCollapsed.value ? '1' : '0');
}


// Shown with "Sign out" only while the farm has logins.
export const signedIn = computed(() => (status.value?.loginsExist ? (status.value.person ?? null) : null));

export const shownEntries = computed<NavEntry[]>(() =>
  NAV.filter((e) => registry.screens.has(e.path) && canOpenPage(person.value, e.path, sections.value)),
);

export const active = computed(() => activeEntry(shownEntries.value, route.value.path));

export const sheetOpen = signal(false);
