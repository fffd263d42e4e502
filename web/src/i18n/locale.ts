import { signal } from '@preact/signals';
import en from './en.json';
import ur from './ur.json';
import type { Args } from './message';
import { DEFAULT_LOCALE, LOCALE_KEY, directionOf, isLocale, type Locale } from './languages';
import { makeTranslator, translate, type Catalogue, type Translator } from './translator';

const catalogues: Record<Locale, Catalogue> = { en, ur };

// One translator per language, made the first time the language is needed.
const translators = new Map<Locale, Translator>();
function translatorFor(code: Locale): Translator {
  let tr = translators.get(code);
  if (!tr) {
    tr = makeTranslator(code, catalogues[code]);
    translators.set(code, tr);
  }
  return tr;
}
const english = translatorFor('en');

export function readStoredLocale(storage: Pick<Storage, 'getItem'> | null | undefined): Locale {
  try {
    const v = storage?.getItem(LOCALE_KEY);
    return isLocale(v) ? v : DEFAULT_LOCALE;
  } catch {
    return DEFAULT_LOCALE;
  }
}

function safeLocalStorage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function applyToDocument(code: Locale, doc: Document = document): void {
  doc.documentElement.lang = code;
  doc.documentElement.dir = directionOf(code);
}

// The language is read once, when this module loads, so the first screen is
// already drawn in it.
export const locale = signal<Locale>(readStoredLocale(safeLocalStorage()));

export function setLocale(code: Locale): void {
  if (!isLocale(code)) return;
  try {
    safeLocalStorage()?.setItem(LOCALE_KEY, code);
  } catch {
    // Not stored: this page still switches, the next start uses the old value.
  }
  applyToDocument(code);
  locale.value = code;
}

// Reading `locale.value` here makes every component that calls t() draw
// again when the language changes.
export function t(key: string, args?: Args): string {
  return translate(translatorFor(locale.value), english, key, args);
}

// A text in a named language, whatever the page shows: screens with a
// language of their own (the finance screens) and dates written for them.
export function tIn(code: Locale, key: string, args?: Args): string {
  return translate(translatorFor(code), english, key, args);
}

export function has(key: string): boolean {
  return translatorFor(locale.value).own(key) !== null;
}

// A label that is English by definition and may have a text in the catalogue
// (navigation entries and section headings).
export function labelOf(key: string, englishLabel: string): string {
  return has(key) ? t(key) : englishLabel;
}
