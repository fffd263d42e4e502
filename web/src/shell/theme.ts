import { computed, effect, signal } from '@preact/signals';
import { readSetting, writeSetting } from './storage';

export type ThemePref = 'light' | 'dark' | 'system';
export const THEME_KEY = 'theme';
export const THEME_COLOURS = { light: '#f6f7f4', dark: '#14181d' } as const;

export function parseThemePref(v: string | null): ThemePref {
  return v === 'light' || v === 'dark' ? v : 'system';
}

export const themePref = signal<ThemePref>(parseThemePref(readSetting(THEME_KEY)));
const systemDark = signal(false);
const printing = signal(false);

export const resolvedTheme = computed<'light' | 'dark'>(() => {
  if (printing.value) return 'light';
  if (themePref.value === 'system') return systemDark.value ? 'dark' : 'light';
  return themePref.value;
});

export function setThemePref(pref: ThemePref): void {
  writeSetting(THEME_KEY, pref);
  themePref.value = pref;
}

export function installTheme(win: Window = window): void {
  const query = win.matchMedia?.('(prefers-color-scheme: dark)');
  if (query) {
    systemDark.value = query.matches;
    query.addEventListener('change', (e) => {
      systemDark.value = e.matches;
    });
  }
  win.addEventListener('beforeprint', () => {
    printing.value = true;
  });
  win.addEventListener('afterprint', () => {
    printing.value = false;
  });
  // Another window of the same storage changed the preference.
  win.addEventListener('storage', (e) => {
    if (e.key === THEME_KEY || e.key === null) themePref.value = parseThemePref(readSetting(THEME_KEY));
  });
  effect(() => {
    const theme = resolvedTheme.value;
    const root = win.document.documentElement;
    root.dataset.theme = theme;
    root.style.colorScheme = theme;
    let meta = win.document.querySelector<HTMLMetaElement>('meta[name="theme-color"]');
    if (!meta) {
      meta = win.document.createElement('meta');
      meta.name = 'theme-color';
      win.document.head.appendChild(meta);
    }
    meta.content = THEME_COLOURS[theme];
  });
}
