import { t } from '../i18n/locale';

// The register's vocabularies: the stored values in their fixed order. Labels
// come from the catalogue under `animals.<list>.<value>`.

export const SEXES = ['female', 'male'] as const;
export type Sex = (typeof SEXES)[number];

export const LIFE_STAGES = [
  'calf',
  'weaning',
  'heifer',
  'yearling',
  'breeding_age',
  'first_calf_heifer',
  'mature_cow',
  'milking_cow',
  'dry_cow',
  'bull',
  'steer',
] as const;
export type LifeStage = (typeof LIFE_STAGES)[number];

export const STATUSES = ['active', 'sold', 'culled', 'dead'] as const;
export type Status = (typeof STATUSES)[number];

export const EXIT_REASONS = [
  'low_milk',
  'not_pregnant',
  'mastitis_udder',
  'feet_legs',
  'disease',
  'injury',
  'calving_problem',
  'old_age',
  'sold_for_dairy',
  'unknown',
  'other',
] as const;

export const PAID_FROM = ['cash', 'bank', 'wallet', 'own_money'] as const;
export const WEIGH_METHODS = ['scale', 'tape'] as const;
export const EXIT_EVENTS = ['sale', 'cull', 'death'] as const;
export type ExitEvent = (typeof EXIT_EVENTS)[number];

// Offered by the forms; the database keeps any breed as free text. "Other"
// asks for the breed's own name.
export const BREEDS = [
  'Holstein Friesian',
  'Jersey',
  'Sahiwal',
  'Cholistani',
  'Red Sindhi',
  'Nili-Ravi',
  'Kundhi (buffalo)',
  'Cross-bred',
  'Other',
] as const;
export const OTHER_BREED = 'Other';

// The catalogue keys of the offered breeds; a breed the farm typed itself
// is shown as typed.
const BREED_KEYS: Record<string, string> = {
  'Holstein Friesian': 'holstein',
  Jersey: 'jersey',
  Sahiwal: 'sahiwal',
  Cholistani: 'cholistani',
  'Red Sindhi': 'redSindhi',
  'Nili-Ravi': 'niliRavi',
  'Kundhi (buffalo)': 'kundhi',
  'Cross-bred': 'crossBred',
};

export function breedLabel(breed: string | null | undefined): string {
  if (!breed) return '';
  const key = BREED_KEYS[breed];
  return key ? t(`animals.breeds.${key}`) : breed;
}

export type Vocabulary = 'sex' | 'stage' | 'status' | 'reason' | 'paidFrom' | 'method' | 'event';

// A value without a label is shown with its underscores as spaces; none at
// all is "N/A".
export function labelFor(list: Vocabulary, value: string | null | undefined): string {
  if (value === null || value === undefined || value === '') return t('animals.na');
  const key = `animals.${list}.${value}`;
  const text = t(key);
  return text === key ? value.replace(/_/g, ' ') : text;
}

export function isStatus(v: string): v is Status {
  return (STATUSES as readonly string[]).includes(v);
}

export function isExitEvent(v: string | null | undefined): v is ExitEvent {
  return v !== null && v !== undefined && (EXIT_EVENTS as readonly string[]).includes(v);
}
