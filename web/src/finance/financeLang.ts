import { signal } from '@preact/signals';
import en from '../i18n/en.json';
import ur from '../i18n/ur.json';
import { directionOf, isLocale, type Locale } from '../i18n/languages';
import type { Args } from '../i18n/message';
import { makeTranslator, translate } from '../i18n/translator';

// The finance screens keep a language of their own, apart from the rest of
// the program: a farmer may read the books in Urdu while the program is in
// English, or the other way round. English when nothing is stored.
export const FINANCE_LANG_KEY = 'finance-lang';

const english = makeTranslator('en', en);
const urdu = makeTranslator('ur', ur);

export function readFinanceLang(storage: Pick<Storage, 'getItem'> | null | undefined): Locale {
  try {
    const v = storage?.getItem(FINANCE_LANG_KEY);
    return isLocale(v) ? v : 'en';
  } catch {
    return 'en';
  }
}

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export const financeLang = signal<Locale>(readFinanceLang(storage()));

export function setFinanceLang(code: Locale): void {
  try {
    storage()?.setItem(FINANCE_LANG_KEY, code);
  } catch {
    // Not stored: the screen still switches for now.
  }
  financeLang.value = code;
}

export function financeDir(): 'ltr' | 'rtl' {
  return directionOf(financeLang.value);
}

// A finance screen's text in the finance language, else English, else the key.
export function ft(key: string, args?: Args): string {
  return translate(financeLang.value === 'ur' ? urdu : english, english, key, args);
}
