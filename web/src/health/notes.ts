import { t } from '../i18n/locale';
import { choiceWords } from './breedingRules';
import { choiceLabel } from './rules';

// A record's notes as the core writes them: "key: value" details joined by
// " | ", the free note last. Shown as words: each detail a labelled line,
// a key this page does not know (or a free note that holds a colon) as
// it was written.

export interface NoteLine {
  label: string | null; // null: the piece is shown as written
  text: string;
}

// The details the core writes into notes; each has a label in the
// catalogue under `health.notes.*`.
export const NOTE_KEYS = [
  'admin_time', 'administered_by', 'protocol', 'quarter', 'symptoms', 'drug', 'dose', 'route', 'treated_by',
  'milk_withdrawal_days', 'meat_withdrawal_days', 'outcome', 'followup_date', 'vet', 'incomplete_record', 'scc', 'loco',
  'detection_method', 'service_type', 'event_time', 'semen_batch', 'technician', 'pregnancy_method', 'calf_count',
  'calf_sex', 'calf_tag', 'placenta', 'product', 'expiry_date', 'administered_by_name', 'cold_chain',
] as const;

const known = new Set<string>(NOTE_KEYS);

// A value the page chose from a list (a route, an outcome, the cold chain)
// in the catalogue's words; anything typed stays as typed.
const CHOSEN: Record<string, 'route' | 'outcome' | 'coldChain'> = { route: 'route', outcome: 'outcome', cold_chain: 'coldChain' };
const BREEDING_CHOICES = new Set(['detection_method', 'service_type', 'pregnancy_method']);
const CALVING_WORDS: Record<string, string[]> = { calf_sex: ['female', 'male', 'mixed'], placenta: ['passed', 'retained'] };
// The core names what a record still lacks by its fields.
const MISSING: Record<string, string> = {
  cost: 'cost', drug: 'drug', dose: 'dose', administered_by: 'administeredBy', 'withdrawal (milk or meat)': 'withdrawal',
};
function missingWords(list: string): string {
  return list.split(',').map((f) => f.trim()).filter(Boolean)
    .map((f) => (MISSING[f] ? t(`health.notesMissing.${MISSING[f]}`) : f)).join('، ');
}

function valueWords(key: string, value: string): string {
  if (key === 'incomplete_record') return missingWords(value);
  const group = CHOSEN[key];
  if (group) return choiceLabel(group, value);
  if (CALVING_WORDS[key]?.includes(value)) return t(`breed.calving.${value}`);
  return BREEDING_CHOICES.has(key) ? choiceWords(value) : value;
}

export function noteLines(notes: string | null | undefined): NoteLine[] {
  const out: NoteLine[] = [];
  for (const raw of (notes ?? '').split('|')) {
    const piece = raw.trim();
    if (piece === '') continue;
    const colon = piece.indexOf(':');
    const key = colon > 0 ? piece.slice(0, colon).trim() : '';
    const value = colon > 0 ? piece.slice(colon + 1).trim() : '';
    if (known.has(key)) {
      if (value !== '') out.push({ label: t(`health.notes.${key}`), text: valueWords(key, value) });
    } else {
      out.push({ label: null, text: piece });
    }
  }
  return out;
}

// The notes as one line of words, for sorting, searching and the CSV.
export function notesWords(notes: string | null | undefined): string | null {
  const lines = noteLines(notes).map((l) => (l.label === null ? l.text : `${l.label}: ${l.text}`));
  return lines.length === 0 ? null : lines.join('; ');
}
