import { computed, signal } from '@preact/signals';
import { canOpenPage, OWNER, type Person } from './gate';
import { NAV, activeEntry, type NavEntry } from './nav';
import { registry } from './screens';
import { route } from './router';
import { sections } from './startup';
import { readSetting, writeSetting } from './storage';

export const SIDEBAR_KEY = 'velmora.desktop.sidebar-collapsed';

export const sidebarCollapsed = signal(readSetting(SIDEBAR_KEY) === '1');

export function toggleSidebar(): void {
  sidebarCollapsed.value = !sidebarCollapsed.value;
  writeSetting(SIDEBAR_KEY, sidebarCollapsed.value ? '1' : '0');
}

// Nobody signs in on this computer yet, so the gate sees the owner. Sign-in
// replaces this with the signed-in person.
export const person = signal<Person>(OWNER);

export const shownEntries = computed<NavEntry[]>(() =>
  NAV.filter((e) => registry.screens.has(e.path) && canOpenPage(person.value, e.path, sections.value)),
);

export const active = computed(() => activeEntry(shownEntries.value, route.value.path));

export const sheetOpen = signal(false);
