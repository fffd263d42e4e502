import { t } from '../i18n/locale';

// A sentence the core sends by key: the catalogue holds its words in every
// language, the core only the values that go into it.
export type WordValue = string | number | null;
export interface Words {
  key: string;
  values?: Record<string, WordValue>;
}

// Every value also comes as `has_{name}`, "yes" or "no", so a catalogue text
// can leave out the part about a value the record does not have (no drug,
// no milking time) without the core writing that part itself.
export function wordArgs(values: Record<string, WordValue> = {}, shown: (name: string, v: string) => string = (_n, v) => v) {
  const args: Record<string, string | number | null> = {};
  for (const [name, v] of Object.entries(values)) {
    const present = v !== null && v !== undefined && v !== '';
    args[name] = typeof v === 'string' && present ? shown(name, v) : v;
    args[`has_${name}`] = present ? 'yes' : 'no';
  }
  return args;
}

// The words in the page's language; an answer from an older core that still
// sends its own sentence is shown as it came.
export function wordsText(w: Words | string | null | undefined, shown?: (name: string, v: string) => string): string {
  if (w === null || w === undefined) return '';
  if (typeof w === 'string') return w;
  return t(w.key, wordArgs(w.values, shown));
}
