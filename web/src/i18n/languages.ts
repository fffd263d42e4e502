import type { PluralRule } from './message';

// `name` is each language's name for itself: the switch shows it the same
// whatever language the page is in, so a person can always find their own.
export const LANGUAGES = [
  { code: 'en', dir: 'ltr', name: 'English' },
  { code: 'ur', dir: 'rtl', name: 'اردو' },
] as const;

export type Locale = (typeof LANGUAGES)[number]['code'];

export const DEFAULT_LOCALE: Locale = 'en';
export const LOCALE_KEY = 'velmora.desktop.locale';

// Exactly one of the codes above; "UR", "fr" or "" are not languages.
export function isLocale(code: unknown): code is Locale {
  return LANGUAGES.some((l) => l.code === code);
}

export function directionOf(code: Locale): 'ltr' | 'rtl' {
  return LANGUAGES.find((l) => l.code === code)!.dir;
}

// Both languages count "one" only for exactly 1; zero, fractions and negative
// numbers are "other". (The platform's rules call -1 "one", hence our own.)
export const pluralRule: PluralRule = (n) => (n === 1 ? 'one' : 'other');

export function pluralRuleFor(_code: Locale): PluralRule {
  return pluralRule;
}
