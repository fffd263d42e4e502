import { rupees } from '../finance/bookDates';
import type { BreedingFigure } from './breedingApi';
import { t } from '../i18n/locale';
import { CATALOGUE, basisWords, figureWords, unitWords, type Window } from './figureCatalogue';
import { jobReason } from './jobWords';
import type { Task } from './tasksApi';

// A health figure as the cards show it, and how a screen judges it.

export type Direction = 'higher_better' | 'lower_better';
export type ScreenState = 'no_data' | 'insufficient_data' | 'alarm' | 'watch' | 'ok' | 'good' | 'great';

export interface Marks {
  ok: number;
  watch: number;
  alarm: number;
  good?: number;
  great?: number;
}

export interface Figure {
  id: string;
  label: string;
  value: number | null;
  unit: string;
  n: number;
  numerator?: number;
  denominator?: number;
  denominatorLabel: string;
  direction?: Direction;
  minN?: number;
  marks?: Marks;
  window: Window;
  definition: string;
  formula: string;
  source: string;
  reason?: string;
  series?: number[];
  baseline?: number[];
  trend?: { change: number };
  state?: string;
}

// The catalogue's ok mark, and its alarm mark standing for watch and alarm.
export const marksOf = (ok: number, alarm: number, extra: { good?: number; great?: number } = {}): Marks => ({ ok, watch: alarm, alarm, ...extra });

export function screenState(f: Pick<Figure, 'value' | 'n' | 'direction' | 'minN' | 'marks' | 'state'>): ScreenState {
  const { direction, marks, minN } = f;
  if (!direction || !marks || minN === undefined) return (f.state as ScreenState | undefined) ?? 'no_data';
  if (f.value === null || f.n === 0) return 'no_data';
  if (f.n < minN) return 'insufficient_data';
  const v = f.value;
  const reaches = (mark: number | undefined) => mark !== undefined && (direction === 'higher_better' ? v >= mark : v <= mark);
  if (reaches(marks.great)) return 'great';
  if (reaches(marks.good)) return 'good';
  if (reaches(marks.ok)) return 'ok';
  if (reaches(marks.watch)) return 'watch';
  return 'alarm';
}

export const stateWords = (state: ScreenState) => t(`health.figure.state.${state}`);

export function windowBadge(window: Window, n: number, minN: number): string {
  const enough = n >= minN;
  const key = window === 'cycles' ? (enough ? 'cycles' : 'rolling') : window === 'annual' ? (enough ? 'rolling' : 'last12') : enough ? 'last12' : 'smallHerd';
  return t(`health.figure.window.${key}`);
}

export function valueText(f: Pick<Figure, 'value' | 'unit'>, state: ScreenState): string {
  if (f.value === null || state === 'no_data') return '—';
  if (f.unit === '%') return `${f.value.toFixed(1)}%`;
  if (f.unit === '#') return f.value.toFixed(2);
  if (f.unit === 'Rs') return rupees(f.value);
  return `${f.value} ${unitWords(f.unit)}`;
}

export function sampleText(f: Pick<Figure, 'n' | 'minN' | 'denominatorLabel'>, state: ScreenState): string {
  if (state === 'no_data') return t('health.figure.noDataYet');
  if (state === 'insufficient_data') return t('health.figure.insufficient', { n: f.n, min: f.minN ?? 0 });
  return t('health.figure.sample', { n: f.n, basis: f.denominatorLabel });
}

export const targetText = (f: Pick<Figure, 'marks' | 'direction'>) =>
  f.marks && f.direction
    ? t('health.figure.target', { mark: f.marks.ok, direction: t(f.direction === 'lower_better' ? 'health.figure.lowerBetter' : 'health.figure.higherBetter') })
    : null;

const mean = (xs: number[]) => xs.reduce((s, x) => s + x, 0) / xs.length;
const arrowOf = (change: number) => (change > 0 ? '↑' : change < 0 ? '↓' : '→');
const signed = (change: number) => `${change > 0 ? '+' : change < 0 ? '−' : ''}${Math.abs(change).toFixed(1)}`;

export interface Change {
  text: string;
  tone: 'flat' | 'better' | 'worse';
}

// The change from the series' second-last point to the value, flat within
// 2 % of the mean of the baseline (else of the series); or the carried
// twelve-month trend. Nothing to say without enough data.
export function changeOf(f: Figure, state: ScreenState): Change | null {
  if (state === 'no_data' || state === 'insufficient_data' || f.value === null) return null;
  const series = f.series ?? [];
  if (series.length >= 2) {
    const change = f.value - series[series.length - 2]!;
    const base = f.baseline && f.baseline.length > 0 ? f.baseline : series;
    const flat = Math.abs(change) <= Math.abs(mean(base)) * 0.02;
    const up = f.direction !== 'lower_better';
    const tone = flat ? 'flat' : change > 0 === up ? 'better' : 'worse';
    return { text: t('health.figure.vsLast', { change: `${flat ? '→' : arrowOf(change)} ${signed(change)}` }), tone };
  }
  if (f.trend) {
    const c = f.trend.change;
    const up = f.direction !== 'lower_better';
    return { text: t('health.figure.vsYear', { change: `${arrowOf(c)} ${signed(c)}` }), tone: c === 0 ? 'flat' : c > 0 === up ? 'better' : 'worse' };
  }
  return null;
}

const PROBLEM_RANK: Partial<Record<ScreenState, number>> = { alarm: 5, watch: 4, insufficient_data: 3, no_data: 1 };

// The review's worst three: alarms first, then watch, then too little data
// and none; within a rank the larger value first.
export function topProblems(figures: Figure[]): string[] {
  const judged = figures
    .map((f) => ({ f, state: screenState(f) }))
    .filter(({ state }) => PROBLEM_RANK[state] !== undefined)
    .sort((a, b) => PROBLEM_RANK[b.state]! - PROBLEM_RANK[a.state]! || (b.f.value ?? -Infinity) - (a.f.value ?? -Infinity))
    .slice(0, 3);
  return judged.map(({ f, state }, i) => {
    const sample =
      f.numerator !== undefined ? t('health.figure.nOf', { n: f.numerator, total: f.n }) : f.denominatorLabel ? `${f.n} ${f.denominatorLabel}` : `n=${f.n}`;
    return t('health.figure.problem', { i: i + 1, label: f.label, sample, state: stateWords(state) });
  });
}
export const noProblems = () => t('health.figure.noProblems');

// A catalogue figure with its values filled in, in the catalogue's words.
export function catalogued(id: string, values: Partial<Figure>): Figure {
  const c = CATALOGUE[id]!;
  return { id, ...figureWords(id), unit: c.unit, minN: c.minN, window: c.window, denominatorLabel: basisWords(c.basis),
    source: c.source, value: null, n: 0, ...values };
}

// The core's breeding figure on the shared card: its marks and value, the
// catalogue's words found by its id (a figure the catalogue does not know
// shows its id).
export function fromBreeding(f: BreedingFigure): Figure {
  const known = CATALOGUE[f.id];
  const base: Partial<Figure> = {
    value: f.value, n: f.n, minN: f.minN, direction: f.direction, state: f.state,
    marks: marksOf(f.ok, f.alarm, { good: f.good, great: f.great }),
    trend: f.trend ? { change: f.trend.change } : undefined,
  };
  if (known) return catalogued(f.id, base);
  return { id: f.id, label: f.id, unit: f.unit, window: 'months', denominatorLabel: '', definition: '', formula: '', source: '', value: f.value, n: f.n, ...base };
}

// The nine treatment cards and the reviews they are taken from. Their marks
// are the core's (`treatmentMarks` of the task list: the defaults with the
// farm's `thresholds_treatment` over them), so the page keeps no rule of its own.
type TreatmentCard = [review: string, id: string, direction: Direction];
const TREATMENT_CARDS: TreatmentCard[] = [
  ['MASTITIS_REVIEW', 'treatments.mastitis', 'lower_better'],
  ['MASTITIS_CURE_REVIEW', 'treatments.cure_rate', 'higher_better'],
  ['TREATMENT_REVIEW', 'treatments.treatment_incidence', 'lower_better'],
  ['WITHDRAWAL_REVIEW', 'treatments.in_withdrawal', 'lower_better'],
  ['LAMENESS_REVIEW', 'treatments.lameness', 'lower_better'],
  ['KETOSIS_REVIEW', 'treatments.ketosis', 'lower_better'],
  ['MILKFEVER_REVIEW', 'treatments.milk_fever', 'lower_better'],
  ['METRITIS_REVIEW', 'treatments.metritis', 'lower_better'],
  ['TREATMENT_COST_REVIEW', 'treatments.total_cost', 'lower_better'],
];

export interface CoreMarks {
  ok: number;
  alarm: number;
  great?: number;
}

// The nine treatment cards from the month's review tasks; a card whose
// review is absent (the cost review for someone who does not see money)
// has no data.
export function treatmentFigures(tasks: Task[], coreMarks: Record<string, CoreMarks> = {}): Figure[] {
  return TREATMENT_CARDS.map(([review, id, direction]) => {
    const m = coreMarks[review];
    const marks = m ? marksOf(m.ok, m.alarm, m.great === undefined ? {} : { great: m.great }) : undefined;
    const kpi = tasks.find((t) => t.ruleId === review)?.meta?.kpi;
    const task = tasks.find((t) => t.ruleId === review);
    const reason = task ? jobReason(task) : undefined;
    if (!kpi) return catalogued(id, { value: 0, n: 0, direction, marks, formula: t('health.figure.notYet'), reason: t('health.figure.noDataYet') });
    // The unit and formula are the catalogue's words, not the review's English.
    return catalogued(id, { value: kpi.value, numerator: kpi.n, n: kpi.denominator, direction, marks, reason });
  });
}
