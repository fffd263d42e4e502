import { has, t } from '../i18n/locale';
import { formatDay } from '../ui/dates';
import { paidWithProblem, type PaidWith } from '../ui/paidWith';
import type { HealthEvent, WithdrawalWarning } from './healthApi';

// What the health screens work out themselves: labels, the treatment form's
// body, table search, sort and CSV, the withdrawal register's rows, the
// "Do not sell" lines and the vaccine course's next dose.

export const CASE_TYPES = [
  'mastitis', 'lameness', 'metritis', 'endometritis', 'retained_placenta', 'milk_fever', 'ketosis',
  'displaced_abomasum', 'acidosis', 'respiratory', 'diarrhea', 'cystic_ovary', 'injury', 'eye', 'parasite',
  'surgery', 'euthanasia', 'dystocia', 'treatment',
  // Checks and steps that close a job when they are recorded.
  'fresh_screen', 'postpartum_exam', 'bhb_test', 'dry_off', 'close_up', 'sync_step',
] as const;

// A type without a label in the catalogue is shown as stored.
export function caseLabel(type: string): string {
  return has(`health.case.${type}`) ? t(`health.case.${type}`) : type;
}

export const ROUTES = ['subcutaneous', 'intramuscular', 'intradermal', 'intranasal', 'oral', 'topical'] as const;
export const OUTCOMES = ['recovering', 'cured', 'relapse', 'culled', 'died'] as const;
export const COLD_CHAIN = ['ok', 'warm', 'no reaction', 'local reaction', 'systemic reaction'] as const;
const HERD_GROUP_IDS = ['whole_herd', 'calves', 'replacement_heifers', 'lactating_cows', 'dry_cows'] as const;
// The herd groups a campaign or a group's doses are for, as choices.
export const herdGroups = (): [string, string][] => HERD_GROUP_IDS.map((g) => [g, t(`health.group.${g}`)]);
export function groupLabel(group: string): string {
  return (HERD_GROUP_IDS as readonly string[]).includes(group) ? t(`health.group.${group}`) : group;
}

// A value chosen from a list (a route, an outcome, the cold chain) in words;
// one the list does not hold is shown as stored.
export function choiceLabel(group: 'route' | 'outcome' | 'coldChain', value: string): string {
  return has(`health.${group}.${value}`) ? t(`health.${group}.${value}`) : value;
}

// Detail notes as the core reads them: "key: value" pieces split at "|".
export function readDetails(notes: string | null | undefined): Record<string, string> {
  const out: Record<string, string> = {};
  for (const piece of (notes ?? '').split('|')) {
    const colon = piece.indexOf(':');
    if (colon <= 0) continue;
    const key = piece.slice(0, colon).trim();
    if (key === '') continue;
    out[key] = piece.slice(colon + 1).trim();
  }
  return out;
}

export interface TreatmentForm {
  animal_tag: string;
  event_type: string;
  date: string;
  admin_time: string;
  administered_by: string;
  protocol: string;
  quarter: string;
  symptoms: string;
  drug: string;
  dose: string;
  route: string;
  treated_by: string;
  cost: string;
  withdrawal_end_date: string;
  milk_withdrawal_days: string;
  meat_withdrawal_days: string;
  outcome: string;
  followup_date: string;
  vet: string;
  notes: string;
}

export function emptyTreatment(today: string): TreatmentForm {
  return {
    animal_tag: '', event_type: 'treatment', date: today, admin_time: '', administered_by: '', protocol: '',
    quarter: '', symptoms: '', drug: '', dose: '', route: '', treated_by: '', cost: '', withdrawal_end_date: '',
    milk_withdrawal_days: '', meat_withdrawal_days: '', outcome: '', followup_date: '', vet: '', notes: '',
  };
}

const NUMBER_FIELDS = ['cost', 'milk_withdrawal_days', 'meat_withdrawal_days'] as const;

// A cost someone who sees money typed, other than nothing: it is money paid
// out, so the form asks how it was paid.
export function costTyped(f: Pick<TreatmentForm, 'cost'>, seesMoney: boolean): boolean {
  const text = f.cost.trim();
  return seesMoney && text !== '' && Number(text) !== 0;
}

// Why "Save event" cannot be sent yet (a catalogue key), or null: the tag,
// then how a typed cost was paid.
export function treatmentProblem(f: TreatmentForm, paid: PaidWith, seesMoney: boolean): string | null {
  if (f.animal_tag.trim() === '') return 'treat.dialog.tagRequired';
  return costTyped(f, seesMoney) ? paidWithProblem(paid) : null;
}

// The body of "Save event": number fields as numbers, cleared ones as empty
// text; the cost only for someone who sees money, with how it was paid (for
// credit the supplier's id). Null when the tag is missing (the only field the
// form enforces).
export function treatmentBody(
  f: TreatmentForm,
  seesMoney: boolean,
  paid: PaidWith | null = null,
  supplierId: string | null = null,
): Record<string, unknown> | null {
  if (f.animal_tag.trim() === '') return null;
  const body: Record<string, unknown> = { category: 'treatment' };
  for (const [key, value] of Object.entries(f)) {
    if ((NUMBER_FIELDS as readonly string[]).includes(key)) continue;
    body[key] = key === 'animal_tag' ? value.trim() : value;
  }
  for (const key of NUMBER_FIELDS) {
    if (key === 'cost' && !seesMoney) continue;
    const text = f[key].trim();
    body[key] = text === '' ? '' : Number.isFinite(Number(text)) ? Number(text) : text;
  }
  if (paid && paid.how !== '' && costTyped(f, seesMoney)) {
    body.paid_from = paid.how;
    if (paid.how === 'credit' && supplierId) body.supplier_id = supplierId;
  }
  return body;
}

// ---- dates

function utc(date: string): Date {
  const [y = 1970, m = 1, d = 1] = date.split('-').map(Number);
  return new Date(Date.UTC(y, m - 1, d));
}

export function daysBetween(from: string, to: string): number {
  return Math.round((utc(to).getTime() - utc(from).getTime()) / 86_400_000);
}
export function addDays(date: string, days: number): string {
  return new Date(utc(date).getTime() + days * 86_400_000).toISOString().slice(0, 10);
}

// "dd-MM-yyyy" on a farm in an Asian zone, else "yyyy-MM-dd".
export function plainDate(date: string | null | undefined, zone: string | null | undefined): string {
  if (!date) return '—';
  if (!(zone ?? '').startsWith('Asia/')) return date;
  const [y, m, d] = date.split('-');
  return `${d}-${m}-${y}`;
}

// "Sun 5 Jan", in the page's language.
export function shortDate(date: string): string {
  return formatDay(date);
}

// "6:00 am"; hours 0 and 12 show as 12.
export function clock12(time: string): string {
  const [h = 0, m = 0] = time.split(':').map(Number);
  const hour = h % 12 === 0 ? 12 : h % 12;
  return `${hour}:${String(m).padStart(2, '0')} ${t(h < 12 ? 'withdrawal.card.am' : 'withdrawal.card.pm')}`;
}

export function daysLeft(today: string, due: string): number {
  return Math.max(0, daysBetween(today, due));
}
export function daysLeftText(n: number): string {
  return n === 0 ? t('withdrawal.card.today') : t('withdrawal.card.daysLeft', { n });
}

// ---- treatments

// Dated within the last 21 days and not in the future, and not closed.
export function activeCases(events: HealthEvent[], today: string): HealthEvent[] {
  return events.filter((e) => {
    const age = daysBetween(e.date, today);
    const notes = (e.notes ?? '').toLowerCase();
    return age >= 0 && age <= 21 && !notes.includes('cured') && !notes.includes('died');
  });
}

export function totalCost(events: HealthEvent[]): number {
  return events.reduce((sum, e) => sum + (typeof e.cost === 'number' ? e.cost : 0), 0);
}

export interface RegisterRow {
  animalId: string;
  tag: string;
  kind: 'milk' | 'meat';
  drug: string;
  firstSafe: string;
  meatSafe: string;
  daysLeft: number;
}

// One row per warning; the drug is the warning's, else the animal's newest
// event's `drug` detail.
export function registerRows(
  warnings: WithdrawalWarning[],
  events: HealthEvent[],
  today: string,
  zone: string,
): RegisterRow[] {
  return warnings.map((w) => {
    const newest = events.find((e) => e.animal_id === w.animal_id);
    const milk = w.rule === 'WITHDRAWAL_MILK';
    const time = w.details.first_safe_milking_time;
    return {
      animalId: w.animal_id,
      tag: w.tag,
      kind: milk ? 'milk' : 'meat',
      drug: w.details.drug ?? readDetails(newest?.notes).drug ?? '—',
      firstSafe: milk ? `${plainDate(w.due_date, zone)}${time ? ` @ ${time}` : ''}` : '—',
      meatSafe: plainDate(w.details.meat_safe_date, zone),
      daysLeft: daysLeft(today, w.due_date),
    };
  });
}

// Green for due today, amber for 1 to 3 days, red beyond.
export function daysLeftTone(n: number): 'ok' | 'warn' | 'stop' {
  return n === 0 ? 'ok' : n <= 3 ? 'warn' : 'stop';
}

export interface DoNotSellBlock {
  animalId: string;
  tag: string;
  milk: string | null;
  meat: string | null;
}

// One block per animal, by tag: when its milk and its meat may be sold.
export function doNotSellBlocks(warnings: WithdrawalWarning[], today: string): DoNotSellBlock[] {
  const blocks = new Map<string, DoNotSellBlock>();
  for (const w of warnings) {
    const b = blocks.get(w.animal_id) ?? { animalId: w.animal_id, tag: w.tag, milk: null, meat: null };
    const left = daysLeftText(daysLeft(today, w.due_date));
    if (w.rule === 'WITHDRAWAL_MILK') {
      const time = w.details.first_safe_milking_time;
      b.milk = `${shortDate(w.due_date)}${time ? `, ${clock12(time)}` : ''} (${left})`;
    } else {
      b.meat = `${shortDate(w.due_date)} (${left})`;
    }
    blocks.set(w.animal_id, b);
  }
  return [...blocks.values()].sort((a, b) => a.tag.localeCompare(b.tag, 'en', { numeric: true }));
}
