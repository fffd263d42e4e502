import { formatMessage, type Args } from './message';
import { pluralRuleFor, type Locale } from './languages';

export type Catalogue = { readonly [name: string]: string | Catalogue };

// Walks the dotted key down the tree; only a text that is not blank counts.
export function lookup(cat: Catalogue, key: string): string | null {
  let node: string | Catalogue = cat;
  for (const part of key.split('.')) {
    if (typeof node === 'string' || !Object.prototype.hasOwnProperty.call(node, part)) return null;
    node = node[part]!;
  }
  return typeof node === 'string' && node.trim() !== '' ? node : null;
}

export interface Translator {
  readonly locale: Locale;
  // The text in this language only: null when missing, blank or broken.
  own(key: string, args?: Args): string | null;
}

export function makeTranslator(locale: Locale, cat: Catalogue): Translator {
  const rule = pluralRuleFor(locale);
  return {
    locale,
    own(key, args = {}) {
      const text = lookup(cat, key);
      return text === null ? null : formatMessage(text, args, rule);
    },
  };
}

// The language's own text, else the English one, else the key itself: a
// screen always gets something to show.
export function translate(current: Translator, english: Translator, key: string, args?: Args): string {
  return current.own(key, args) ?? (current === english ? null : english.own(key, args)) ?? key;
}
