import { computed, signal } from '@preact/signals';
import { appStatus, signOut, type AppStatus } from '../api/app';
import { getSections, type FarmSections } from '../api/farm';

export type Startup =
  | { phase: 'opening' }
  | { phase: 'error'; message: string }
  | { phase: 'setup'; status: AppStatus }
  | { phase: 'ready'; status: AppStatus };

export const startup = signal<Startup>({ phase: 'opening' });

export const status = computed<AppStatus | null>(() => {
  const s = startup.value;
  return s.phase === 'setup' || s.phase === 'ready' ? s.status : null;
});

export const farm = computed(() => status.value?.farm ?? null);

// The phase follows the core's answer; a status call that fails is the
// error phase with its message, since nothing else can be shown then.
export function phaseOf(s: AppStatus): Startup {
  if (s.phase === 'error') return { phase: 'error', message: s.message ?? '' };
  if (s.phase === 'ready' && s.farm) return { phase: 'ready', status: s };
  return { phase: 'setup', status: s };
}

export async function loadStartup(): Promise<void> {
  try {
    startup.value = phaseOf(await appStatus());
  } catch (e) {
    startup.value = { phase: 'error', message: e instanceof Error ? e.message : String(e) };
  }
  if (startup.value.phase === 'ready') void loadSections();
}

// Reads the farm's row again (after its details changed) without going back
// through the loading screen.
export async function reloadFarm(): Promise<void> {
  try {
    const next = phaseOf(await appStatus());
    if (next.phase === 'ready') startup.value = next;
  } catch {
    // The screen keeps what it had; the next start reads it again.
  }
}

export const SECTIONS_CHANGED = 'velmora:sections-changed';
export const sections = signal<FarmSections>({ feed_store: false, tmr: false });

export async function loadSections(): Promise<void> {
  try {
    sections.value = (await getSections()).sections;
  } catch {
    sections.value = { feed_store: false, tmr: false };
  }
}

export function listenToSections(win: Window = window): void {
  win.addEventListener(SECTIONS_CHANGED, (e) => {
    const detail = (e as CustomEvent<FarmSections | undefined>).detail;
    if (detail) sections.value = detail;
    else void loadSections();
  });
}

export async function signOutNow(): Promise<void> {
  try {
    await signOut();
  } finally {
    await reloadFarm();
  }
}
