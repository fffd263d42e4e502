import { computed, signal } from '@preact/signals';
import { locale } from '../i18n/locale';
import en from '../i18n/en.json';
import ur from '../i18n/ur.json';
import { directionOf, isLocale, type Locale } from '../i18n/languages';
import type { Args } from '../i18n/message';
import { makeTranslator, translate } from '../i18n/translator';

// The finance screens may keep a language of their own: a farmer may read
// the books in Urdu while the program is in English, or the other way round.
// Until someone chooses one on a finance screen, they follow the program's.
export const FINANCE_LANG_KEY = 'finance-lang';

const english = makeTranslator('en', en);
const urdu = makeTranslator('ur', ur);

// The stored choice, or null when nobody has chosen.
export function readFinanceLang(storage: Pick<Storage, 'getItem'> | null | undefined): Locale | null {
  try {
    const v = storage?.getItem(FINANCE_LANG_KEY);
    return isLocale(v) ? v : null;
  } catch {
    return null;
  }
}

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

const chosen = signal<Locale | null>(readFinanceLang(storage()));

export const financeLang = computed<Locale>(() => chosen.value ?? locale.value);

export function setFinanceLang(code: Locale): void {
  try {
    storage()?.setItem(FINANCE_LANG_KEY, code);
  } catch {
    // Not stored: the screen still switches for now.
  }
  chosen.value = code;
}

// Back to following the program's language (and nothing stored).
export function followAppLang(): void {
  try {
    storage()?.removeItem(FINANCE_LANG_KEY);
  } catch {
    // Nothing stored to remove.
  }
  chosen.value = null;
}

// The finance screens' own switch: choosing the program's language is no
// choice of their own, so they follow the program again.
export function chooseFinanceLang(code: Locale): void {
  if (code === locale.value) followAppLang();
  else setFinanceLang(code);
}

export function financeDir(): 'ltr' | 'rtl' {
  return directionOf(financeLang.value);
}

// An account of the built-in chart in the finance language; an account the
// farm added or renamed keeps the name the farm gave it.
export function accountName(code: string, name: string): string {
  return english.own(`finance.account.${code}`) === name ? ft(`finance.account.${code}`) : name;
}

// A finance screen's text in the finance language, else English, else the key.
export function ft(key: string, args?: Args): string {
  return translate(financeLang.value === 'ur' ? urdu : english, english, key, args);
}
