import { t } from '../i18n/locale';
import { formatDay } from '../ui/dates';
import type { BreedingEvent } from './healthApi';
import { daysBetween } from './rules';

// What the breeding screens work out themselves: the event labels, the
// record dialog's form (its defaults, its checks in order, its body), the
// calving line and the calf that "Add the calf" proposes. The statuses,
// figures and funnel come from the core.

export const EVENT_TYPES = ['heat', 'service', 'pregnancy_check', 'calving'] as const;
export type EventType = (typeof EVENT_TYPES)[number];

// A type without a label in the catalogue is shown as stored.
export function eventLabel(type: string): string {
  return (EVENT_TYPES as readonly string[]).includes(type) ? t(`breed.event.${type}`) : type;
}

export const DETECTION_METHODS = ['Visual', 'Tail paint / chalk', 'Activity collar', 'Other'] as const;
export const SERVICE_TYPES = ['AI', 'Natural (bull)'] as const;
export const PREGNANCY_METHODS = ['Ultrasound', 'Palpation', 'Blood / milk test'] as const;
export const CALVING_OUTCOMES = ['normal', 'assisted', 'difficult', 'stillborn'] as const;
export const PLACENTA = ['passed', 'retained'] as const;

// The dialog's choices are stored as their English words (older records
// hold them so); each is shown in the chosen language.
const CHOICE_KEYS: Record<string, string> = {
  Visual: 'visual', 'Tail paint / chalk': 'tailPaint', 'Activity collar': 'collar', Other: 'other', AI: 'ai',
  'Natural (bull)': 'bull', Ultrasound: 'ultrasound', Palpation: 'palpation', 'Blood / milk test': 'bloodMilk',
};
// A check's or a calving's outcome as stored ("pregnant", "assisted") in
// words; one the page never offered is shown as stored.
const OUTCOME_KEYS: Record<string, string> = {
  pregnant: 'breed.pd.pregnant', open: 'breed.pd.open', normal: 'breed.calving.normal', assisted: 'breed.calving.assisted',
  difficult: 'breed.calving.difficult', stillborn: 'breed.calving.stillborn',
};
export function outcomeWords(stored: string | null | undefined): string | null {
  if (!stored) return null;
  const key = OUTCOME_KEYS[stored];
  return key ? t(key) : stored;
}

export function choiceWords(stored: string): string {
  const key = CHOICE_KEYS[stored];
  return key ? t(`breed.choiceWords.${key}`) : stored;
}

export interface BreedingForm {
  event_type: EventType | '';
  animal_tag: string;
  date: string;
  detection_method: string;
  service_type: string;
  semen_batch: string;
  technician: string;
  event_time: string;
  outcome: string;
  pregnancy_method: string;
  calf_count: string;
  calf_sex: string;
  calf_tag: string;
  placenta: string;
  notes: string;
}

export function emptyBreeding(today: string, type: EventType | '' = '', tag = ''): BreedingForm {
  const blank: BreedingForm = {
    event_type: '', animal_tag: tag, date: today, detection_method: '', service_type: '', semen_batch: '',
    technician: '', event_time: '', outcome: '', pregnancy_method: '', calf_count: '', calf_sex: '', calf_tag: '',
    placenta: '', notes: '',
  };
  return type ? chooseType(blank, type) : blank;
}

// Changing the type clears the other types' fields and sets the new type's
// defaults; the animal, date and notes stay.
export function chooseType(f: BreedingForm, type: EventType): BreedingForm {
  const kept = emptyBreeding(f.date, '', f.animal_tag);
  const next: BreedingForm = { ...kept, notes: f.notes, event_type: type };
  if (type === 'service') next.service_type = 'AI';
  if (type === 'calving') {
    next.outcome = 'normal';
    next.calf_count = '1';
  }
  return next;
}

// An optional choice clicked again clears.
export function toggled(current: string, clicked: string): string {
  return current === clicked ? '' : clicked;
}

const FIELDS: Record<EventType, (keyof BreedingForm)[]> = {
  heat: ['detection_method', 'event_time'],
  service: ['service_type', 'semen_batch', 'technician', 'event_time'],
  pregnancy_check: ['outcome', 'pregnancy_method', 'technician'],
  calving: ['outcome', 'calf_count', 'calf_sex', 'calf_tag', 'placenta'],
};

export type BreedingCheck = { ok: true; body: Record<string, unknown> } | { ok: false; error: string; args?: Record<string, string> };

// The dialog's checks in order; the first failure is shown (as a catalogue
// key with its arguments), else the body to post.
export function breedingBody(f: BreedingForm, farmTags: string[]): BreedingCheck {
  if (!f.event_type) return { ok: false, error: 'breed.dialog.chooseFirst' };
  const tag = f.animal_tag.trim();
  if (!tag) return { ok: false, error: 'breed.dialog.enterTag' };
  const lower = tag.toLowerCase();
  if (!farmTags.some((t) => t.toLowerCase() === lower)) return { ok: false, error: 'breed.dialog.noTag', args: { tag } };
  if (!f.date) return { ok: false, error: 'breed.dialog.chooseDate' };
  if (f.event_type === 'pregnancy_check' && f.outcome !== 'pregnant' && f.outcome !== 'open')
    return { ok: false, error: 'breed.dialog.chooseResult' };
  if (f.event_type === 'calving' && !f.outcome) return { ok: false, error: 'breed.dialog.chooseCalving' };
  const body: Record<string, unknown> = { category: 'breeding', animal_tag: tag, event_type: f.event_type, date: f.date };
  for (const key of FIELDS[f.event_type]) {
    const v = f[key].trim();
    if (v) body[key] = v;
  }
  const notes = f.notes.trim();
  if (notes) body.notes = notes;
  return { ok: true, body };
}

// The animal's latest service (by date) among the events, with the days
// since it; none without one.
export function lastServed(events: BreedingEvent[], animalId: string | undefined, today: string): { date: string; days: number } | null {
  if (!animalId) return null;
  let last: string | null = null;
  for (const e of events) if (e.animal_id === animalId && e.event_type === 'service' && (!last || e.date > last)) last = e.date;
  return last ? { date: last, days: daysBetween(last, today) } : null;
}

// "Calvings: {n} · stillborn/loss: {m} ({p}%)": a loss is read from the
// outcome, or from the notes when there is no outcome.
export function calvingLosses(events: BreedingEvent[]): { n: number; m: number; p: number } {
  const calvings = events.filter((e) => e.event_type === 'calving');
  const loss = /stillborn|dead|loss|abort/i;
  const m = calvings.filter((e) => loss.test(e.outcome ?? e.notes ?? '')).length;
  return { n: calvings.length, m, p: calvings.length ? Math.round((m / calvings.length) * 100) : 0 };
}

// Detail notes "key: value | …" as a map (the free note has no key).
function details(notes: string | null): Record<string, string> {
  const out: Record<string, string> = {};
  for (const piece of (notes ?? '').split('|')) {
    const at = piece.indexOf(':');
    if (at > 0) out[piece.slice(0, at).trim()] = piece.slice(at + 1).trim();
  }
  return out;
}

// What "Add the calf" fills in on the Add animal dialog: the dam, the
// birth date, a calf's life stage, and the tag and sex when the calving
// recorded one calf's.
export function calfOf(calving: BreedingEvent, damTag: string): { dam: string; dob: string; stage: string; tag: string; sex: string } {
  const d = details(calving.notes);
  const sex = d.calf_sex === 'female' || d.calf_sex === 'male' ? d.calf_sex : '';
  return { dam: damTag, dob: calving.date, stage: 'calf', tag: d.calf_tag ?? '', sex };
}

export interface FunnelCounts {
  fresh: number;
  eligible: number;
  bred: number;
  pregnant: number;
  dry: number;
  young_heifers: number;
}
export function funnelEmpty(f: FunnelCounts): boolean {
  return f.fresh + f.eligible + f.bred + f.pregnant + f.dry === 0;
}

// "5 Jan 2026", in the page's language.
export function dayMonthYear(date: string): string {
  return formatDay(date, { weekday: false, year: true });
}

// A protocol step's status: done, overdue once its date has come, else pending.
export function stepStatus(step: { scheduled_date: string | null; completed_date: string | null }, today: string): 'done' | 'overdue' | 'pending' {
  if (step.completed_date) return 'done';
  return step.scheduled_date && step.scheduled_date <= today ? 'overdue' : 'pending';
}

// The synchronisation protocols shown for reference: each step's label,
// hours after the previous step and drug.
const PGF = 'breed.sync.pgf';
const GNRH = 'breed.sync.gnrh';
const TAI = 'breed.sync.tai';
// A step's label and drug are catalogue keys.
export const SYNC_TEMPLATES: { name: string; steps: [label: string, hours: number, drug: string][] }[] = [
  {
    name: 'Presynch-Ovsynch',
    steps: [['pgf', 0, PGF], ['pgf14', 336, PGF], ['gnrh12', 288, GNRH], ['pgf7', 168, PGF], ['gnrh56h', 56, GNRH], ['tai16h', 16, TAI]],
  },
  {
    name: 'Ovsynch-56',
    steps: [['gnrhDay0', 0, GNRH], ['pgf7', 168, PGF], ['gnrh7', 168, GNRH], ['tai56h', 56, TAI], ['pgf24hOptional', 24, 'breed.sync.pgfOptional']],
  },
  {
    name: '5-day Resync',
    steps: [['startOpen', 0, PGF], ['pgf5', 120, PGF], ['gnrh7', 168, GNRH], ['tai16h', 16, TAI]],
  },
];

// An offset in hours as the table shows it: whole days as "{n}d", else "{n}h".
export function offsetText(hours: number): string {
  if (hours === 0) return '0';
  return hours % 24 === 0 ? t('breed.offset.days', { n: hours / 24 }) : t('breed.offset.hours', { n: hours });
}

// The catalogue key of a status the core names ("Served, not checked").
export function statusKey(status: string | null): string | null {
  if (!status) return null;
  return `breed.status.${status.startsWith('Served') ? 'Served' : status}`;
}
