// The words of every health figure card: label, unit, the smallest sample
// worth judging, the window, and what the information button explains.

export type Window = 'cycles' | 'annual' | 'months';

export interface CatalogueEntry {
  label: string;
  unit: string;
  minN: number;
  window: Window;
  denominatorLabel: string;
  definition: string;
  formula: string;
  source: string;
}

// The smallest sample a rate is judged on.
export const MIN_N_FOR_RATE_ALARM = 12;
const min = MIN_N_FOR_RATE_ALARM;
// Services per conception's target comes from the conception-rate minimum.
const SERVICES_PER_CONCEPTION_TARGET = 2;

const entry = (
  label: string, unit: string, minN: number, window: Window, denominatorLabel: string, definition: string, formula: string, source: string,
): CatalogueEntry => ({ label, unit, minN, window, denominatorLabel, definition, formula, source });

const ELIGIBLE = 'eligible cows (open, past voluntary waiting period)';

export const CATALOGUE: Record<string, CatalogueEntry> = {
  'breeding.preg_rate_21d': entry('21-day pregnancy rate', '%', min, 'cycles', ELIGIBLE,
    'Proportion of eligible, cycling cows that were bred in a 21-day heat cycle, weighted by conception rate.',
    '21-day PR = (cows bred in 21d / eligible) × conception rate', '[S14b,S15,S16] 21-day pregnancy rate = service rate × conception rate'),
  'breeding.service_rate': entry('Service rate', '%', min, 'cycles', ELIGIBLE,
    'Proportion of eligible cows that were bred in the last 21-day cycle.', 'cows bred in 21d / eligible cows × 100', '[S14b,S15]'),
  'breeding.conception_first': entry('Conception 1st svc', '%', min, 'months', 'first services',
    'Proportion of first services that resulted in a pregnancy.', 'pregnancies from first service / first services × 100', '[S16]'),
  'breeding.conception_all': entry('Conception all svc', '%', min, 'months', 'all services',
    'Proportion of all services that resulted in a pregnancy.', 'pregnancies / all services × 100', '[S16]'),
  'breeding.services_per_conception': entry('Services/conception', '#', min, 'months', 'pregnancies',
    'Average number of services required per pregnancy (target derived from the conception-rate minimum).',
    `services / pregnancies (target derived: 1 / CR_min = ${SERVICES_PER_CONCEPTION_TARGET})`, '[S16,S9]'),
  'breeding.days_to_first_service': entry('Days to 1st service', 'd', min, 'months', 'calvings',
    'Average interval from calving to first insemination.', 'avg(calving → first service) days', '[S14b]'),
  'breeding.days_open': entry('Days open', 'd', min, 'months', 'calvings',
    'Average interval from calving to conception (pregnancy check or service).', 'avg(calving → pregnant check or service) days', '[S14b,S15]'),
  'breeding.calving_interval': entry('Calving interval', 'mo', min, 'months', 'calving intervals',
    'Average months between consecutive calvings.', 'avg months between consecutive calvings', '[S10,S31]'),
  'breeding.pregnant_by_150_dim': entry('% pregnant by 150 DIM', '%', min, 'months', 'calvings',
    'Proportion of cows that were pregnant by 150 days in milk.', 'cows pregnant by 150 DIM / calvings × 100', '[S16,S18]'),
  'breeding.pregnancy_loss': entry('Pregnancy loss %', '%', min, 'months', 'pregnancies confirmed at PD1',
    'Proportion of cows that lost a confirmed pregnancy between PD1 and PD2.', 'pregnant-at-PD1 lost-by-PD2 / pregnancies × 100', '[S16]'),
  'breeding.heat_detection': entry('Heat detection', '%', min, 'months', 'heat events',
    'Proportion of recorded heats that received insemination within the expected 5-day window.', 'heats with AI within 5d / total heats × 100', '[S14b,S15]'),
  'breeding.age_at_first_calving': entry('Age at 1st calving (heifers)', 'mo', min, 'months', 'heifer calvings',
    'Average age in months of heifers at first calving.', 'avg months birth → first calving (heifers)', '[S14b,S15,S18]'),
  'vacc.overdue': entry('Overdue', 'vacc', 1, 'months', 'eligible animals',
    'Animals with one or more vaccination tasks past their due date (this week).', 'vaccination tasks past their due date', '[S4] Vaccination due-date tracking'),
  'vacc.due_next_14d': entry('Due next 14d', 'vacc', 1, 'months', 'eligible animals',
    'Animals with vaccinations due within the next 14 days.', 'vaccination tasks due within 14 days', '[S4]'),
  'vacc.stock': entry('Products in stock', 'lots', 1, 'months', 'vaccine lots',
    'Vaccine lots with at least one dose on hand.', 'lots with quantity_on_hand > 0', '[S4] Lot inventory'),
  'vacc.reactions': entry('Reactions', 'cases', 1, 'months', 'vaccination records',
    'Vaccination records noting a local or systemic reaction.', 'vaccination records noting a reaction', '[S4,S28]'),
  'vacc.coverage': entry('Disease coverage', '%', min, 'months', 'eligible animals',
    'Proportion of eligible animals up to date against a target disease.', 'animals up to date / eligible × 100', '[S4] Coverage = covered / eligible'),
  'treatments.mastitis': entry('Mastitis', 'cases / 100', min, 'months', 'eligible cow-days',
    'Clinical mastitis cases per 100 cow-days.', 'cases per 100 cow-days', '[S28,S29,S30] mastitis.clinical_cases_per_100_good/excellent'),
  'treatments.cure_rate': entry('Cure rate', '%', min, 'months', 'closed mastitis cases',
    'Proportion of mastitis cases that resolved.', 'closed cures / closed × 100', '[S28,S29,S32c]'),
  'treatments.treatment_incidence': entry('Treatment incidence', 'cases / 100', min, 'months', 'eligible cow-days',
    'Treatment events per 100 cow-days.', 'cases / eligible cows × 100', '[S29]'),
  'treatments.in_withdrawal': entry('In withdrawal', 'cows', 1, 'annual', 'treated animals',
    'Animals currently in milk or meat withdrawal.', 'animals with active withdrawal', '[S29] withdrawal register'),
  'treatments.lameness': entry('Lameness', 'cases / 100', min, 'months', 'eligible cow-days',
    'New lameness cases per 100 cow-days.', 'cases / eligible cows × 100', '[S32]'),
  'treatments.ketosis': entry('Ketosis', 'cases / 100', min, 'months', 'eligible cow-days',
    'Clinical ketosis cases per 100 cow-days.', 'cases / eligible cows × 100', '[S10,S29]'),
  'treatments.milk_fever': entry('Milk fever', 'cases / 100', min, 'months', 'calvings',
    'Clinical milk fever cases per 100 calvings.', 'cases / calvings × 100', '[S10,S29]'),
  'treatments.metritis': entry('Metritis', 'cases / 100', min, 'months', 'calvings',
    'Clinical metritis cases per 100 calvings.', 'cases / calvings × 100', '[S9,S29]'),
  // A sum of rupees: the card writes it as money.
  'treatments.total_cost': entry('Total cost', 'Rs', 1, 'months', 'treatments',
    'Total treatment cost for the review period.', 'sum of treatment costs', '[S29]'),
};

