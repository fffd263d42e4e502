import { t as tr } from '../i18n/locale';
import { farmToday } from '../ui/farmToday';
import { daysBetween, shortDate } from './rules';
import { jobReason, jobTitle } from './jobWords';
import type { Task } from './tasksApi';

// The job list: the month's tasks a person acts on, in plain words, one row
// per job and date with all the animals it concerns.

export type Bucket = 'late' | 'today' | 'week' | 'later';
export type Kind = 'heat' | 'breeding' | 'pregcheck' | 'check' | 'calving' | 'vaccine' | 'stock' | 'medicine' | 'hoof';

// The symbol a title begins with ("⛔", "🐄", "📊" …) and the blank after it.
export function stripSymbol(title: string): string {
  return title.replace(/^[^\p{L}\p{N}]+/u, '').trimStart();
}

// "{tag}: …" titles lose the text up to the first ": ".
function afterColon(text: string): string {
  const at = text.indexOf(': ');
  return at < 0 ? text : text.slice(at + 2);
}

// The vaccine a vaccination job names, as the core sends it.
export function vaccineOf(t: Task): string {
  const name = t.title.values?.vaccine;
  return typeof name === 'string' ? name : '';
}

// A title or help given as a string is a catalogue key.
type Plain = { kind: Kind; title: string | ((t: Task) => string); help: string | ((t: Task) => string) };
const sameAsTitle = (t: Task) => stripSymbol(jobTitle(t));
const vaccine: Plain = {
  kind: 'vaccine',
  title: (t) => tr('health.job.vaccine.title', { name: vaccineOf(t) || tr('health.job.vaccine.unnamed') }),
  help: 'health.job.vaccine.help',
};

const PLAIN: Record<string, Plain> = {
  HEAT_WATCH: { kind: 'heat', title: 'health.job.heat.title', help: 'health.job.heat.help' },
  // A heifer that never calved is told as such, never "she calved long ago".
  OPEN_PAST_VWP_NOT_BRED: {
    kind: 'breeding',
    title: (t) => tr(t.meta?.heifer ? 'health.job.notBred.heiferTitle' : 'health.job.notBred.title'),
    help: (t) => tr(t.meta?.heifer ? 'health.job.notBred.heiferHelp' : 'health.job.notBred.help'),
  },
  RESYNC_DUE: { kind: 'breeding', title: 'health.job.resync.title', help: 'health.job.resync.help' },
  PD1_DUE: { kind: 'pregcheck', title: 'health.job.pd1.title', help: 'health.job.pd1.help' },
  PD2_DUE: { kind: 'pregcheck', title: 'health.job.pd2.title', help: 'health.job.pd2.help' },
  SYNC_STEP_DUE: { kind: 'breeding', title: 'health.job.syncStep.title', help: 'health.job.syncStep.help' },
  POSTPARTUM_EXAM_30DIM: { kind: 'check', title: 'health.job.postpartum.title', help: 'health.job.postpartum.help' },
  FRESH_SCREEN: { kind: 'check', title: 'health.job.fresh.title', help: 'health.job.fresh.help' },
  KETOSIS_TEST: { kind: 'check', title: 'health.job.ketosis.title', help: 'health.job.ketosis.help' },
  CALVING_WATCH: { kind: 'calving', title: 'health.job.calving.title', help: 'health.job.calving.help' },
  DRY_OFF_DUE: { kind: 'calving', title: 'health.job.dryOff.title', help: 'health.job.dryOff.help' },
  CLOSE_UP_MOVE: { kind: 'calving', title: 'health.job.closeUp.title', help: 'health.job.closeUp.help' },
  VACCINATION_DUE: vaccine,
  VACCINATION_DOSE_DUE: vaccine,
  VACCINE_STOCK_EXPIRY: { kind: 'stock', title: 'health.job.expiring.title', help: sameAsTitle },
  VACCINE_LOW_STOCK: { kind: 'stock', title: 'health.job.lowStock.title', help: sameAsTitle },
  TREATMENT_DOSE_DUE: { kind: 'medicine', title: 'health.job.dose.title', help: 'health.job.dose.help' },
  LAME_FOLLOWUP: { kind: 'hoof', title: 'health.job.lame.title', help: 'health.job.lame.help' },
  HOOF_TRIM_LIST: { kind: 'hoof', title: 'health.job.hoofTrim.title', help: 'health.job.hoofTrim.help' },
};
const OTHER: Plain = { kind: 'check', title: (t) => afterColon(stripSymbol(jobTitle(t))), help: (t) => jobReason(t) };

const plainOf = (t: Task) => PLAIN[t.ruleId] ?? OTHER;
const read = (v: string | ((t: Task) => string), t: Task) => (typeof v === 'string' ? tr(v) : v(t));
export const kindOf = (t: Task): Kind => plainOf(t).kind;
export const plainTitle = (t: Task): string => read(plainOf(t).title, t);
export const helpOf = (t: Task): string => read(plainOf(t).help, t);

// Stop warnings have their own card and notes are not jobs; reviews are
// figures, shown on the screens' review pages.
export function isJob(t: Task): boolean {
  if (t.severity === 'stop' || t.severity === 'info') return false;
  return t.cadence !== 'monthly' && !t.ruleId.endsWith('_REVIEW');
}

// The farm-local date a task falls on; none when it has neither date.
export function taskDate(t: Task, zone: string): string | null {
  if (t.dueDate) return t.dueDate.slice(0, 10);
  if (t.dueAt) {
    const at = new Date(t.dueAt);
    if (!Number.isNaN(at.getTime())) return farmToday(zone, at);
  }
  return null;
}

export function bucketOf(severity: string, days: number | null): Bucket {
  if (severity === 'overdue' || (days !== null && days < 0)) return 'late';
  if (days === null || days === 0 || severity === 'due') return 'today';
  return days <= 7 ? 'week' : 'later';
}

export interface JobAnimal {
  id: string;
  tag: string;
}

// `title` and `help` group and order the rows; a screen draws them from the
// row's first task, so a language switched after loading is followed.
export interface JobRow {
  key: string;
  ruleId: string;
  domain: string;
  kind: Kind;
  title: string;
  help: string;
  date: string | null;
  days: number | null;
  bucket: Bucket;
  animals: JobAnimal[];
  tasks: Task[];
}

const BUCKET_ORDER: Record<Bucket, number> = { late: 0, today: 1, week: 2, later: 3 };

// Tasks of one rule, plain title, date and bucket are one row with their
// animals; rows go late, today, this week, later, then soonest, then by title.
export function jobRows(tasks: Task[], tags: Record<string, string>, today: string, zone: string): JobRow[] {
  const rows = new Map<string, JobRow>();
  for (const t of tasks.filter(isJob)) {
    const date = taskDate(t, zone);
    const days = date === null ? null : daysBetween(today, date);
    const bucket = bucketOf(t.severity, days);
    const title = plainTitle(t);
    const key = [t.ruleId, title, date ?? '', bucket].join('|');
    let row = rows.get(key);
    if (!row) {
      row = { key, ruleId: t.ruleId, domain: t.domain, kind: kindOf(t), title, help: helpOf(t), date, days, bucket, animals: [], tasks: [] };
      rows.set(key, row);
    }
    row.tasks.push(t);
    if (t.animalId && !row.animals.some((a) => a.id === t.animalId)) row.animals.push({ id: t.animalId, tag: tags[t.animalId] ?? t.animalId });
  }
  return [...rows.values()].sort(
    (a, b) =>
      BUCKET_ORDER[a.bucket] - BUCKET_ORDER[b.bucket] ||
      (a.days ?? 0) - (b.days ?? 0) ||
      a.title.localeCompare(b.title),
  );
}

// "2 days late" / "Late"; "Today"; "Tomorrow · Tue 16 Dec" / "In 4 days · Fri 19 Dec".
export function whenText(row: Pick<JobRow, 'bucket' | 'days' | 'date'>): string {
  const { bucket, days, date } = row;
  if (bucket === 'late') return days !== null && days < 0 ? tr('health.jobList.daysLate', { n: -days }) : tr('health.jobList.late');
  if (bucket === 'today' || days === null || days <= 0) return tr('health.jobList.today');
  return `${days === 1 ? tr('health.jobList.tomorrow') : tr('health.jobList.inDays', { n: days })}${date ? ` · ${shortDate(date)}` : ''}`;
}

export const isStockJob = (row: JobRow) => row.kind === 'stock';

// The rows of this week (everything but "Later this month").
export const thisWeek = (rows: JobRow[]) => rows.filter((r) => r.bucket !== 'later');

// Which health area a row counts for under "Records and reports".
export type Area = 'breeding' | 'vaccination' | 'treatments';
export function areaOf(domain: string): Area {
  if (domain === 'breeding' || domain === 'calving') return 'breeding';
  return domain === 'vaccination' ? 'vaccination' : 'treatments';
}

export function weekCounts(rows: JobRow[]): Record<Area, number> {
  const counts: Record<Area, number> = { breeding: 0, vaccination: 0, treatments: 0 };
  for (const r of thisWeek(rows)) counts[areaOf(r.domain)] += 1;
  return counts;
}

export const weekCountText = (n: number) => (n === 0 ? tr('health.records.nothingThisWeek') : tr('health.records.toDoThisWeek', { n }));

// The record a "Done" opens: the job's own area, with what it can fill in,
// chosen so that saving it closes the job (the core's rules look for
// exactly these records).
export type DoneDialog =
  | { area: 'breeding'; type: 'pregnancy_check' | 'service' | 'calving' }
  | { area: 'vaccination'; dose: number }
  | { area: 'treatment'; eventType: string };

const BREEDING_JOBS: Record<string, 'pregnancy_check' | 'service' | 'calving'> = {
  HEAT_WATCH: 'service', PD1_DUE: 'pregnancy_check', PD2_DUE: 'pregnancy_check', RESYNC_DUE: 'service',
  OPEN_PAST_VWP_NOT_BRED: 'service', CALVING_WATCH: 'calving',
};
const TREATMENT_JOBS: Record<string, string> = {
  FRESH_SCREEN: 'fresh_screen', POSTPARTUM_EXAM_30DIM: 'postpartum_exam', KETOSIS_TEST: 'bhb_test', DRY_OFF_DUE: 'dry_off',
  CLOSE_UP_MOVE: 'close_up', SYNC_STEP_DUE: 'sync_step', LAME_FOLLOWUP: 'lameness', TREATMENT_DOSE_DUE: 'treatment',
};

export function doneDialog(t: Task): DoneDialog {
  const breeding = BREEDING_JOBS[t.ruleId];
  if (breeding) return { area: 'breeding', type: breeding };
  if (t.ruleId === 'VACCINATION_DUE' || t.ruleId === 'VACCINATION_DOSE_DUE') {
    const n = Number(t.meta?.dose_number);
    return { area: 'vaccination', dose: Number.isInteger(n) && n >= 1 ? n : 1 };
  }
  return { area: 'treatment', eventType: TREATMENT_JOBS[t.ruleId] ?? 'treatment' };
}
