import { NOT_CHOSEN, paidWithProblem, type PaidWith } from '../ui/paidWith';
import { tagKey } from '../ui/tableRules';
import { problemKey, readAmount } from '../ui/typedNumber';
import type { Animal, AnimalChange, NewAnimal, Weight } from './herdApi';
import { BREEDS, LIFE_STAGES, OTHER_BREED, SEXES } from './vocab';

// What the herd screens compute themselves: tag typing, list filters,
// counts, the form's body, the changed fields and the daily gain.

// A tag is kept as typed, in upper case and without blanks around it: the
// farm's own "PK-0121" stays PK-0121. The form says so when the stored form
// differs from what was typed.
export function normalizeTag(typed: string): string {
  return typed.trim().toUpperCase();
}

export { tagKey };

// Tags sort the way people count them: C2 before C10.
const byTag = new Intl.Collator('en', { numeric: true, sensitivity: 'base' });
export function sortByTag<T extends { tag_id: string }>(animals: T[]): T[] {
  return [...animals].sort((a, b) => byTag.compare(a.tag_id, b.tag_id));
}

export interface ListFilter {
  text: string;
  status: string; // a status, or '' for all
  sex?: string; // a sex, or '' / absent for both
  stage?: string; // a life stage, UNSPECIFIED, or absent for every stage
}

function holds(value: string | null, text: string): boolean {
  return value !== null && value.toLowerCase().includes(text);
}

// The Animals search matches tag or breed, ignoring case; a tag also
// ignoring its separators (a hyphen, a blank, a point, a slash).
export function filterAnimals(animals: Animal[], f: ListFilter): Animal[] {
  const text = f.text.trim().toLowerCase();
  const key = tagKey(text);
  return animals.filter(
    (a) =>
      (f.status === '' || a.status === f.status) &&
      (!f.sex || a.sex === f.sex) &&
      (f.stage === undefined || (f.stage === UNSPECIFIED ? !isKnownStage(a.life_stage) : a.life_stage === f.stage)) &&
      (text === '' || holds(a.tag_id, text) || (key !== '' && tagKey(a.tag_id).includes(key)) || holds(a.breed, text)),
  );
}

export const UNSPECIFIED = '';

function isKnownStage(stage: string | null): boolean {
  return stage !== null && (LIFE_STAGES as readonly string[]).includes(stage);
}

export interface Composition {
  all: number;
  females: number;
  males: number;
  active: number;
  // Every life stage in its order, then UNSPECIFIED for none or an unknown one.
  byStage: [string, number][];
  bySex: [string, number][];
}

export function composition(animals: Animal[]): Composition {
  const count = (pick: (a: Animal) => boolean) => animals.filter(pick).length;
  return {
    all: animals.length,
    females: count((a) => a.sex === 'female'),
    males: count((a) => a.sex === 'male'),
    active: count((a) => a.status === 'active'),
    byStage: [
      ...LIFE_STAGES.map((s): [string, number] => [s, count((a) => a.life_stage === s)]),
      [UNSPECIFIED, count((a) => !isKnownStage(a.life_stage))],
    ],
    bySex: SEXES.map((s): [string, number] => [s, count((a) => a.sex === s)]),
  };
}

export interface AddForm {
  tag: string;
  breed: string;
  otherBreed: string;
  sex: string;
  stage: string;
  price: string;
  paid: PaidWith;
  dob: string;
  sire: string;
  dam: string;
  parity: string;
  notes: string;
}

export const EMPTY_ADD_FORM: AddForm = {
  tag: '',
  breed: '',
  otherBreed: '',
  sex: '',
  stage: '',
  price: '',
  paid: NOT_CHOSEN,
  dob: '',
  sire: '',
  dam: '',
  parity: '',
  notes: '',
};

export function chosenBreed(f: Pick<AddForm, 'breed' | 'otherBreed'>): string {
  return f.breed === OTHER_BREED ? f.otherBreed.trim() : f.breed;
}

export interface Problem {
  key: string;
  args?: Record<string, string | number>;
}

// Why the add form cannot be sent yet, or null: the required fields, then a
// price that cannot be read, then how a price was paid.
export function addProblem(f: AddForm, seesMoney: boolean): Problem | null {
  if (normalizeTag(f.tag) === '' || chosenBreed(f) === '' || f.sex === '' || f.stage === '') return { key: 'animals.form.required' };
  if (!seesMoney) return null;
  const price = readAmount(f.price);
  if (price.kind === 'bad') return { key: problemKey(price.problem, 'amount'), args: { field: 'animals.form.purchasePrice', n: 2 } };
  if (price.kind === 'empty') return null;
  const paid = paidWithProblem(f.paid);
  return paid ? { key: paid } : null;
}

// The body of the add route, or null when a required field is empty. A price
// is sent only by someone who sees money, with how it was paid (and for
// credit the supplier's id); empty optional fields are left out.
export function addBody(f: AddForm, seesMoney: boolean, supplierId: string | null = null): NewAnimal | null {
  const breed = chosenBreed(f);
  if (normalizeTag(f.tag) === '' || breed === '' || f.sex === '' || f.stage === '') return null;
  const body: NewAnimal = { tag_id: normalizeTag(f.tag), breed, sex: f.sex, life_stage: f.stage };
  const optional: [keyof NewAnimal, string][] = [
    ['dob', f.dob],
    ['sire_id', normalizeTag(f.sire)],
    ['dam_id', normalizeTag(f.dam)],
    ['parity', f.parity.trim()],
    ['notes', f.notes.trim()],
  ];
  const price = readAmount(f.price);
  if (seesMoney && price.kind === 'ok') {
    optional.push(['purchase_price', price.text], ['paid_from', f.paid.how]);
    if (f.paid.how === 'credit' && supplierId) optional.push(['supplier_id', supplierId]);
  }
  for (const [k, v] of optional) if (v !== '') body[k] = v;
  return body;
}

export interface EditForm {
  tag: string;
  breed: string;
  otherBreed: string;
  sex: string;
  stage: string;
  status: string;
}

// A breed outside the offered list shows as "Other" with its own name.
export function breedChoice(breed: string | null): Pick<AddForm, 'breed' | 'otherBreed'> {
  if (!breed) return { breed: '', otherBreed: '' };
  const offered = (BREEDS as readonly string[]).includes(breed) && breed !== OTHER_BREED;
  return offered ? { breed, otherBreed: '' } : { breed: OTHER_BREED, otherBreed: breed };
}

export function editFormOf(a: Animal): EditForm {
  return { tag: a.tag_id, ...breedChoice(a.breed), sex: a.sex, stage: a.life_stage ?? '', status: a.status };
}

// Only what changed is sent; a status of leaving the herd is never sent here,
// since it is recorded on the animal's own page with its money.
export function changedFields(a: Animal, f: EditForm): AnimalChange {
  const out: AnimalChange = {};
  const tag = normalizeTag(f.tag);
  if (tag !== a.tag_id) out.tag_id = tag;
  const breed = chosenBreed(f);
  if (breed !== (a.breed ?? '')) out.breed = breed;
  if (f.sex !== a.sex) out.sex = f.sex;
  if (f.stage !== (a.life_stage ?? '')) out.life_stage = f.stage;
  if (f.status !== a.status && f.status === 'active') out.status = 'active';
  return out;
}

// The statuses the edit form offers: "Active", the current one, and for an
// active animal "Dead" and, for someone who sees money, "Culled".
export function offeredStatuses(current: string, seesMoney: boolean): string[] {
  const out = ['active'];
  if (current !== 'active') out.push(current);
  else {
    if (seesMoney) out.push('culled');
    out.push('dead');
  }
  return out;
}

// The exit event that a chosen status opens on the animal's page.
export function exitEventOf(status: string): 'cull' | 'death' | null {
  return status === 'culled' ? 'cull' : status === 'dead' ? 'death' : null;
}

function dayNumber(date: string): number {
  const [y = 1970, m = 1, d = 1] = date.split('-').map(Number);
  return Date.UTC(y, m - 1, d) / 86_400_000;
}

// Grams a day against the next older weight: the kg difference over the whole
// days between, times 1000, rounded. Two weighings on one day give no gain.
export function dailyGain(newer: Weight, older: Weight | undefined): number | null {
  if (!older) return null;
  const days = Math.round(dayNumber(newer.date) - dayNumber(older.date));
  if (days <= 0) return null;
  return Math.round(((newer.kg - older.kg) / days) * 1000);
}

export { farmToday } from '../ui/farmToday';
