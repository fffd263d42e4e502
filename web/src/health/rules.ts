import type { Dose, HealthAnimal, HealthEvent, Lot, Template, WithdrawalWarning } from './healthApi';

// What the health screens work out themselves: labels, the treatment form's
// body, table search, sort and CSV, the withdrawal register's rows, the
// "Do not sell" lines and the vaccine course's next dose.

export const CASE_TYPES = [
  'mastitis', 'lameness', 'metritis', 'endometritis', 'retained_placenta', 'milk_fever', 'ketosis',
  'displaced_abomasum', 'acidosis', 'respiratory', 'diarrhea', 'cystic_ovary', 'injury', 'eye', 'parasite',
  'surgery', 'euthanasia', 'dystocia', 'treatment',
] as const;

const CASE_LABELS: Record<string, string> = {
  treatment: 'Treatment', mastitis: 'Mastitis', lameness: 'Lameness', mortality: 'Mortality',
  vaccination: 'Vaccination', metritis: 'Metritis', endometritis: 'Endometritis',
  retained_placenta: 'Retained Placenta', milk_fever: 'Milk Fever (Hypocalcemia)', ketosis: 'Ketosis',
  displaced_abomasum: 'Displaced Abomasum', acidosis: 'Acidosis', respiratory: 'Respiratory', diarrhea: 'Diarrhea',
  cystic_ovary: 'Cystic Ovary', injury: 'Injury', eye: 'Eye', parasite: 'Parasites', surgery: 'Surgery',
  euthanasia: 'Euthanasia', dystocia: 'Dystocia', metritis_case: 'Metritis Case',
};

// A type without a label is shown as stored.
export function caseLabel(type: string): string {
  return CASE_LABELS[type] ?? type;
}

export const ROUTES = ['subcutaneous', 'intramuscular', 'intradermal', 'intranasal', 'oral', 'topical'] as const;
export const OUTCOMES = ['recovering', 'cured', 'relapse', 'culled', 'died'] as const;
export const COLD_CHAIN = ['ok', 'warm', 'no reaction', 'local reaction', 'systemic reaction'] as const;
export const HERD_GROUPS: [string, string][] = [
  ['whole_herd', 'Whole herd'],
  ['calves', 'Calves'],
  ['replacement_heifers', 'Replacement heifers'],
  ['lactating_cows', 'Lactating cows'],
  ['dry_cows', 'Dry cows'],
];
export function groupLabel(group: string): string {
  return HERD_GROUPS.find(([g]) => g === group)?.[1] ?? group;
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

// The body of "Save event": number fields as numbers, cleared ones as empty
// text; the cost only for someone who sees money. Null when the tag is
// missing (the only field the form enforces).
export function treatmentBody(f: TreatmentForm, seesMoney: boolean): Record<string, unknown> | null {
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
  return body;
}

// ---- dates

const DAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];
const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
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

// "Sun 5 Jan".
export function shortDate(date: string): string {
  const d = utc(date);
  return `${DAYS[d.getUTCDay()]} ${d.getUTCDate()} ${MONTHS[d.getUTCMonth()]}`;
}

// "6:00 am"; hours 0 and 12 show as 12.
export function clock12(time: string): string {
  const [h = 0, m = 0] = time.split(':').map(Number);
  const hour = h % 12 === 0 ? 12 : h % 12;
  return `${hour}:${String(m).padStart(2, '0')} ${h < 12 ? 'am' : 'pm'}`;
}

export function daysLeft(today: string, due: string): number {
  return Math.max(0, daysBetween(today, due));
}
export function daysLeftText(n: number): string {
  return n === 0 ? 'today' : n === 1 ? '1 day left' : `${n} days left`;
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

// ---- vaccines

export interface ProtocolShape {
  primaryDoses: number;
  primaryInterval: number | null;
  boosterInterval: number | null;
}

function namesFmd(t: Pick<Template, 'name' | 'target_disease'>): boolean {
  const name = (t.name || t.target_disease || '').toLowerCase();
  return name.includes('foot-and-mouth') || name.includes('fmd');
}

export function protocolShape(t: Template): ProtocolShape {
  const shape: ProtocolShape = namesFmd(t)
    ? { primaryDoses: 2, primaryInterval: 21, boosterInterval: 150 }
    : { primaryDoses: 1, primaryInterval: 0, boosterInterval: null };
  if (typeof t.primary_interval_days === 'number') shape.primaryInterval = t.primary_interval_days;
  return shape;
}

// The date the next dose falls due after dose `dose` given on `date`; ''
// when the course has none. A dose below 1 counts as 1.
export function nextDue(t: Template | undefined, dose: string, date: string): string {
  if (!t || !/^\d{4}-\d{2}-\d{2}$/.test(date)) return '';
  const n = Number(dose);
  const d = Number.isInteger(n) && n >= 1 ? n : 1;
  const s = protocolShape(t);
  const days = d < s.primaryDoses ? s.primaryInterval || null : s.boosterInterval;
  return days ? addDays(date, days) : '';
}

// "2" for a core foot-and-mouth template, else "1".
export function primaryDosesShown(t: Template): string {
  return t.is_core && namesFmd(t) ? '2' : '1';
}

export type LotAlert = 'Empty' | 'Low' | 'Exp soon' | 'OK';
export function lotAlert(lot: Lot, today: string): LotAlert {
  if (lot.quantity_on_hand <= 0) return 'Empty';
  if (lot.quantity_on_hand <= 5) return 'Low';
  if (daysBetween(today, lot.expiry_date) <= 30) return 'Exp soon';
  return 'OK';
}

export interface LotNotice {
  text: string;
  date: string;
  tone: 'warn' | 'stop';
}

// Low stock (1 to 5 doses) and expiry from a day ago to 30 days ahead.
export function lotNotices(lots: Lot[], today: string): LotNotice[] {
  const out: LotNotice[] = [];
  for (const lot of lots) {
    if (lot.quantity_on_hand >= 1 && lot.quantity_on_hand <= 5)
      out.push({ text: `Low stock: ${lot.lot_number}`, date: today, tone: 'warn' });
    const d = daysBetween(today, lot.expiry_date);
    if (d >= -1 && d <= 30)
      out.push({ text: `Expires ${lot.expiry_date}: ${lot.lot_number}`, date: lot.expiry_date, tone: d < 0 ? 'stop' : 'warn' });
  }
  return out.sort((a, b) => a.date.localeCompare(b.date));
}

// ---- vaccination figures

export interface DueDose {
  animalId: string;
  templateId: string;
  doseNumber: number;
  due: string;
  state: 'overdue' | 'due' | 'upcoming';
}

// Each animal's newest dose of each vaccine that names a next due date:
// overdue when past, due within 14 days, else upcoming.
export function dueDoses(doses: Dose[], today: string): DueDose[] {
  const newest = new Map<string, Dose>();
  for (const d of doses) {
    if (!d.template_id || !d.date_given) continue;
    const key = `${d.animal_id}|${d.template_id}`;
    const had = newest.get(key);
    if (!had || (had.date_given ?? '') < d.date_given) newest.set(key, d);
  }
  const out: DueDose[] = [];
  for (const d of newest.values()) {
    if (!d.next_due_date) continue;
    const days = daysBetween(today, d.next_due_date);
    out.push({
      animalId: d.animal_id,
      templateId: d.template_id!,
      doseNumber: (d.dose_number ?? 1) + 1,
      due: d.next_due_date,
      state: days < 0 ? 'overdue' : days <= 14 ? 'due' : 'upcoming',
    });
  }
  return out.sort((a, b) => a.due.localeCompare(b.due));
}

export interface Coverage {
  disease: string;
  templateId: string;
  covered: number;
  eligible: number;
  percent: number | null;
  missing: string[]; // animal ids not covered
}

function diseaseGroup(disease: string): 'whole_herd' | 'breeding_females' | 'calves' {
  const d = disease.toLowerCase();
  const words: [string, 'whole_herd' | 'breeding_females' | 'calves'][] = [
    ['fmd', 'whole_herd'], ['foot-and-mouth', 'whole_herd'],
    ['ibr', 'breeding_females'], ['pi3', 'breeding_females'], ['bvd', 'breeding_females'], ['brsv', 'breeding_females'],
    ['btv', 'breeding_females'], ['lepto', 'breeding_females'], ['leptospirosis', 'breeding_females'],
    ['scours', 'calves'], ['coronavirus', 'calves'], ['rotavirus', 'calves'],
  ];
  return words.find(([w]) => d.includes(w))?.[1] ?? 'whole_herd';
}

// Per target disease (the last template listed with it stands for it): the
// share of eligible active animals with a given dose of that template.
export function coverage(templates: Template[], animals: HealthAnimal[], doses: Dose[]): Coverage[] {
  const byDisease = new Map<string, Template>();
  for (const t of templates) if (t.target_disease) byDisease.set(t.target_disease, t);
  const active = animals.filter((a) => (a.status ?? 'active') === 'active' && a.life_stage);
  return [...byDisease.entries()].map(([disease, tpl]) => {
    const group = diseaseGroup(disease);
    const eligible = active.filter((a) =>
      group === 'calves' ? a.life_stage === 'calf' : group === 'breeding_females' ? a.sex === 'female' && a.life_stage !== 'calf' : true,
    );
    const given = new Set(
      doses.filter((d) => d.template_id === tpl.id && (d.status ? d.status === 'given' : !!d.date_given)).map((d) => d.animal_id),
    );
    const covered = eligible.filter((a) => given.has(a.id));
    return {
      disease,
      templateId: tpl.id,
      covered: covered.length,
      eligible: eligible.length,
      percent: eligible.length === 0 ? null : Math.round((covered.length / eligible.length) * 1000) / 10,
      missing: eligible.filter((a) => !given.has(a.id)).map((a) => a.id),
    };
  });
}

export function coverageStatus(c: Coverage): 'no data' | 'ok' | 'watch' | 'alarm' {
  if (c.percent === null || c.eligible < 12) return 'no data';
  return c.percent >= 90 ? 'ok' : c.percent >= 70 ? 'watch' : 'alarm';
}
