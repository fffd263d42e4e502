import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../i18n/locale';
import type { BreedingFigure } from './breedingApi';
import {
  noProblems, catalogued, changeOf, fromBreeding, marksOf, sampleText, screenState, topProblems, treatmentFigures, valueText, windowBadge, type Figure,
} from './figures';
import type { Task } from './tasksApi';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

const lower = (value: number | null, n = 12): Figure =>
  catalogued('treatments.lameness', { value, n, direction: 'lower_better', marks: marksOf(2, 4) });

describe('the screen state of a figure', () => {
  it.each([
    [2, 'ok'],
    [3, 'watch'],
    [4, 'watch'],
    [4.1, 'alarm'],
  ])('lower better, ok 2 and alarm 4, at %s is %s', (value, state) => expect(screenState(lower(value))).toBe(state));

  it('reads no data and too little data before the marks', () => {
    expect(screenState(lower(1, 0))).toBe('no_data');
    expect(screenState(lower(null))).toBe('no_data');
    expect(screenState(lower(1, 11))).toBe('insufficient_data');
  });

  it.each([
    [1.5, 'great'],
    [5, 'ok'],
    [10, 'watch'],
    [10.5, 'alarm'],
  ])('mastitis at %s is %s', (value, state) => {
    const [mastitis] = treatmentFigures([review('MASTITIS_REVIEW', value, 3, 20)], MARKS);
    expect(screenState(mastitis!)).toBe(state);
  });

  it.each([
    [85, 'ok'],
    [70, 'watch'],
    [59, 'alarm'],
  ])('a higher-better cure rate of %s is %s', (value, state) => {
    const cure = treatmentFigures([review('MASTITIS_CURE_REVIEW', value, 10, 12)], MARKS)[1]!;
    expect(screenState(cure)).toBe(state);
  });

  it('keeps the state a figure carries when it has no marks', () => {
    expect(screenState({ value: 3, n: 5, state: 'watch' })).toBe('watch');
    expect(screenState({ value: 3, n: 5 })).toBe('no_data');
  });
});

describe('the words of a card', () => {
  it.each([
    ['cycles', 11, 'Rolling 12 months'],
    ['cycles', 12, 'Last 3 × 21-day cycles'],
    ['annual', 0, 'Last 12 months'],
    ['annual', 12, 'Rolling 12 months'],
    ['months', 3, 'Rolling 12 months (small herd)'],
    ['months', 12, 'Last 12 months'],
  ] as const)('a %s window with n=%i reads %s', (window, n, text) => expect(windowBadge(window, n, 12)).toBe(text));

  it('shows a dash, no data or too little data', () => {
    const none = lower(0, 0);
    expect(valueText(none, screenState(none))).toBe('—');
    expect(sampleText(none, 'no_data')).toBe('No data yet');
    expect(sampleText(lower(1, 5), 'insufficient_data')).toBe('Insufficient data · n=5, need ≥12');
    expect(sampleText(lower(1, 20), 'ok')).toBe('n=20 · eligible cow-days');
    expect(valueText({ value: 1234.4, unit: 'Rs' }, 'alarm')).toBe('Rs 1,234');
    expect(valueText({ value: 66.66, unit: '%' }, 'ok')).toBe('66.7%');
    expect(valueText({ value: 2, unit: '#' }, 'ok')).toBe('2.00');
    expect(valueText({ value: 75, unit: 'd' }, 'ok')).toBe('75 d');
  });

  it.each([
    [50.8, 'flat', '→ +0.8 vs own last period'],
    [51.2, 'better', '↑ +1.2 vs own last period'],
    [48.5, 'worse', '↓ −1.5 vs own last period'],
  ])('a move from 50 to %s against a mean of 50 is %s', (value, tone, text) => {
    const f = catalogued('breeding.service_rate', { value, n: 20, direction: 'higher_better', marks: marksOf(65, 20), series: [50, 50] });
    expect(changeOf(f, 'ok')).toEqual({ tone, text });
  });

  it('shows a carried trend, and no change with too little data', () => {
    const f = catalogued('breeding.conception_all', { value: 40, n: 20, direction: 'higher_better', trend: { change: -5 } });
    expect(changeOf(f, 'ok')).toEqual({ tone: 'worse', text: '↓ −5.0% vs last 12 mo' });
    expect(changeOf(f, 'insufficient_data')).toBeNull();
  });
});

describe('the three biggest problems', () => {
  const fig = (label: string, value: number, alarm: boolean): Figure =>
    ({ ...lower(value, 20), label, marks: alarm ? marksOf(1, 2) : marksOf(1, 10) });

  it('lists alarms first, larger value first, then watch', () => {
    const lines = topProblems([fig('Watch one', 5, false), fig('Small alarm', 3, true), fig('Big alarm', 9, true), lower(1, 20)]);
    expect(lines).toEqual([
      '1. Review Big alarm: 20 eligible cow-days, Alarm.',
      '2. Review Small alarm: 20 eligible cow-days, Alarm.',
      '3. Review Watch one: 20 eligible cow-days, Watch.',
    ]);
  });

  it('names the numerator when there is one, and says so when all is well', () => {
    const [first] = treatmentFigures([review('MASTITIS_REVIEW', 12, 3, 25)], MARKS);
    expect(topProblems([first!])[0]).toBe('1. Review Mastitis: 3 of 25, Alarm.');
    expect(topProblems([lower(1, 20)])).toEqual([]);
    expect(noProblems()).toBe('No actionable problems this review. All KPIs within target.');
  });
});

// The core's default marks, as the task list carries them.
const MARKS = {
  MASTITIS_REVIEW: { ok: 5, alarm: 10, great: 2 }, MASTITIS_CURE_REVIEW: { ok: 80, alarm: 60 }, TREATMENT_REVIEW: { ok: 5, alarm: 10 },
  WITHDRAWAL_REVIEW: { ok: 0, alarm: 2 }, LAMENESS_REVIEW: { ok: 2, alarm: 4 }, KETOSIS_REVIEW: { ok: 1, alarm: 2 },
  MILKFEVER_REVIEW: { ok: 1, alarm: 3 }, METRITIS_REVIEW: { ok: 5, alarm: 10 }, TREATMENT_COST_REVIEW: { ok: 0, alarm: 0 },
};

function review(ruleId: string, value: number, n: number, denominator: number, unit = 'cases/100'): Task {
  return {
    id: ruleId, domain: 'treatment', ruleId, title: said(`📊 ${ruleId}`), reason: said(`${n} cases`), dueDate: '2026-12-14', severity: 'info',
    cadence: 'monthly', actionRoute: '/health/treatments', meta: { kpi: { value, n, denominator, unit, formula: 'f', state: 'ok' } },
  };
}

describe('the nine treatment cards', () => {
  it('take value, numerator and sample from the review and no data without one', () => {
    const cards = treatmentFigures([review('TREATMENT_REVIEW', 7.5, 3, 40)], MARKS);
    expect(cards.map((c) => c.label)).toEqual([
      'Mastitis', 'Cure rate', 'Treatment incidence', 'In withdrawal', 'Lameness', 'Ketosis', 'Milk fever', 'Metritis', 'Total cost',
    ]);
    // The formula and unit are the catalogue's words, never the review's English.
    expect(cards[2]).toMatchObject({ value: 7.5, numerator: 3, n: 40, reason: '3 cases', formula: 'cases / eligible cows × 100', unit: 'cases / 100' });
    expect(screenState(cards[2]!)).toBe('watch');
    // Without the cost review (someone who does not see money): no data.
    expect(cards[8]).toMatchObject({ value: 0, n: 0, formula: 'engine review task not yet available', reason: 'No data yet' });
    expect(screenState(cards[8]!)).toBe('no_data');
  });

  it('are judged by the marks the core sends (the farm\'s thresholds over the defaults)', () => {
    const figures = (marks: typeof MARKS) => treatmentFigures([review('LAMENESS_REVIEW', 3, 5, 20)], marks);
    expect(screenState(figures(MARKS)[4]!)).toBe('watch');
    expect(screenState(figures({ ...MARKS, LAMENESS_REVIEW: { ok: 3, alarm: 6 } })[4]!)).toBe('ok');
    expect(screenState(figures({ ...MARKS, LAMENESS_REVIEW: { ok: 1, alarm: 2 } })[4]!)).toBe('alarm');
  });
});

describe('a figure in the chosen language', () => {
  afterEach(() => setLocale('en'));
  const core: BreedingFigure = {
    id: 'breeding.service_rate', unit: '%', value: 40, n: 20, minN: 12, ok: 65, alarm: 20,
    state: 'watch', direction: 'higher_better',
  };

  it('names a core figure by its id', () => {
    expect(fromBreeding(core)).toMatchObject({ label: 'Service rate', denominatorLabel: 'eligible cows (open, past voluntary waiting period)' });
    expect(fromBreeding({ ...core, id: 'breeding.unknown' }).label).toBe('breeding.unknown');
  });

  it('writes the label, basis, unit and sample in Urdu', () => {
    setLocale('ur');
    expect(fromBreeding(core).label).toBe('ٹیکا لگنے کی شرح');
    const lame = lower(1.5, 20);
    expect(sampleText(lame, 'ok')).toBe('تعداد 20 · اہل گائے دن');
    expect(valueText(lame, 'ok')).toBe('1.5 کیس / 100');
    expect(windowBadge('months', 20, 12)).toBe('پچھلے 12 مہینے');
  });
});
