import { t } from '../i18n/locale';

// What every health figure card is: its unit, the smallest sample worth
// judging, the window, what it is counted over and where it comes from. Its
// words (label, definition, formula) are in the catalogues under
// `health.figure.<id>`, so a figure the core sends is named by its id.

export type Window = 'cycles' | 'annual' | 'months';
export type Unit = '%' | '#' | 'Rs' | 'd' | 'mo' | 'vacc' | 'lots' | 'cases' | 'cases / 100' | 'cows';
export type Basis =
  | 'eligible' | 'firstServices' | 'allServices' | 'pregnancies' | 'calvings' | 'calvingIntervals' | 'pregnanciesPd1' | 'heats'
  | 'heiferCalvings' | 'eligibleAnimals' | 'vaccineLots' | 'vaccinationRecords' | 'cowDays' | 'closedMastitis' | 'treatedAnimals'
  | 'treatments';

export interface CatalogueEntry {
  unit: Unit;
  minN: number;
  window: Window;
  basis: Basis;
  source: string;
}

// The smallest sample a rate is judged on.
export const MIN_N_FOR_RATE_ALARM = 12;
const min = MIN_N_FOR_RATE_ALARM;

const entry = (unit: Unit, minN: number, window: Window, basis: Basis, source: string): CatalogueEntry => ({ unit, minN, window, basis, source });

export const CATALOGUE: Record<string, CatalogueEntry> = {
  'breeding.preg_rate_21d': entry('%', min, 'cycles', 'eligible', '[S14b,S15,S16]'),
  'breeding.service_rate': entry('%', min, 'cycles', 'eligible', '[S14b,S15]'),
  'breeding.conception_first': entry('%', min, 'months', 'firstServices', '[S16]'),
  'breeding.conception_all': entry('%', min, 'months', 'allServices', '[S16]'),
  // Its target comes from the conception-rate minimum (1 / CR_min = 2).
  'breeding.services_per_conception': entry('#', min, 'months', 'pregnancies', '[S16,S9]'),
  'breeding.days_to_first_service': entry('d', min, 'months', 'calvings', '[S14b]'),
  'breeding.days_open': entry('d', min, 'months', 'calvings', '[S14b,S15]'),
  'breeding.calving_interval': entry('mo', min, 'months', 'calvingIntervals', '[S10,S31]'),
  'breeding.pregnant_by_150_dim': entry('%', min, 'months', 'calvings', '[S16,S18]'),
  'breeding.pregnancy_loss': entry('%', min, 'months', 'pregnanciesPd1', '[S16]'),
  'breeding.heat_detection': entry('%', min, 'months', 'heats', '[S14b,S15]'),
  'breeding.age_at_first_calving': entry('mo', min, 'months', 'heiferCalvings', '[S14b,S15,S18]'),
  'vacc.overdue': entry('vacc', 1, 'months', 'eligibleAnimals', '[S4]'),
  'vacc.due_next_14d': entry('vacc', 1, 'months', 'eligibleAnimals', '[S4]'),
  'vacc.stock': entry('lots', 1, 'months', 'vaccineLots', '[S4]'),
  'vacc.reactions': entry('cases', 1, 'months', 'vaccinationRecords', '[S4,S28]'),
  'vacc.coverage': entry('%', min, 'months', 'eligibleAnimals', '[S4]'),
  'treatments.mastitis': entry('cases / 100', min, 'months', 'cowDays', '[S28,S29,S30]'),
  'treatments.cure_rate': entry('%', min, 'months', 'closedMastitis', '[S28,S29,S32c]'),
  'treatments.treatment_incidence': entry('cases / 100', min, 'months', 'cowDays', '[S29]'),
  'treatments.in_withdrawal': entry('cows', 1, 'annual', 'treatedAnimals', '[S29]'),
  'treatments.lameness': entry('cases / 100', min, 'months', 'cowDays', '[S32]'),
  'treatments.ketosis': entry('cases / 100', min, 'months', 'cowDays', '[S10,S29]'),
  'treatments.milk_fever': entry('cases / 100', min, 'months', 'calvings', '[S10,S29]'),
  'treatments.metritis': entry('cases / 100', min, 'months', 'calvings', '[S9,S29]'),
  // A sum of rupees: the card writes it as money.
  'treatments.total_cost': entry('Rs', 1, 'months', 'treatments', '[S29]'),
};

// The catalogue's words of a catalogued figure, in the chosen language.
export function figureWords(id: string): { label: string; definition: string; formula: string } {
  return {
    label: t(`health.figure.${id}.label`),
    definition: t(`health.figure.${id}.definition`),
    formula: t(`health.figure.${id}.formula`),
  };
}

export const basisWords = (basis: Basis) => t(`health.figure.basis.${basis}`);

const UNIT_KEYS: Partial<Record<string, string>> = {
  d: 'days', mo: 'months', vacc: 'animals', lots: 'lots', cases: 'cases', 'cases / 100': 'per100', cows: 'cows',
};
// A unit in words; one the catalogue does not know is shown as sent.
export function unitWords(unit: string): string {
  const key = UNIT_KEYS[unit];
  return key ? t(`health.figure.unit.${key}`) : unit;
}
