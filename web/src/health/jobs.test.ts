import { describe, expect, it } from 'vitest';
import {
  bucketOf, doneDialog, helpOf, isJob, jobRows, plainTitle, stripSymbol, taskDate, vaccineOf, weekCounts, weekCountText, whenText,
} from './jobs';
import { CASE_TYPES } from './rules';
import type { Task } from './tasksApi';
import type { Words } from '../ui/words';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

function task(over: Partial<Task>): Task {
  return {
    id: over.id ?? `${over.ruleId ?? 'X'}:${over.animalId ?? ''}:${over.dueDate ?? ''}`,
    domain: 'breeding',
    ruleId: 'PD1_DUE',
    animalId: 'a1',
    title: said('📅 C001: Pregnancy check #1 (PD1) due'),
    reason: said('AI on 2026-11-10 · 32d ago'),
    dueDate: '2026-12-14',
    severity: 'due',
    cadence: 'weekly',
    actionRoute: '/health/breeding',
    ...over,
  };
}

const TODAY = '2026-12-14';
const TAGS = { a1: 'C001', a2: 'C002', a3: 'C003' };

describe('plain words of a job', () => {
  it.each([
    ['⛔ C001: Do not sell milk', 'C001: Do not sell milk'],
    ['📊 Mastitis review', 'Mastitis review'],
    ['Sync: GnRH step overdue', 'Sync: GnRH step overdue'],
    ['🐄  C9: Calving due in 2d', 'C9: Calving due in 2d'],
  ])('strips the leading symbol of %s', (title, plain) => expect(stripSymbol(title)).toBe(plain));

  it.each([
    [{ key: 'tasks.VACCINATION_DOSE_DUE.title', values: { tag: 'C001', vaccine: 'FMD', next: 2 } }, 'FMD'],
    [{ key: 'tasks.VACCINATION_DUE.title', values: { tag: 'C001', vaccine: 'HS vaccine' } }, 'HS vaccine'],
    [{ key: 'tasks.VACCINATION_DUE.scheduledTitle', values: { tag: 'C001', vaccine: '' } }, ''],
  ])('finds the vaccine of %j', (title, name) => expect(vaccineOf(task({ title }))).toBe(name));

  it.each([
    ['HEAT_WATCH', '🐄 C001: Inseminate?', 'In heat — inseminate', 'Call the AI technician. Buffalo: about 24 hours after heat starts.'],
    ['PD2_DUE', '📅 C001: Pregnancy check #2 (PD2) due', 'Second pregnancy check', 'Ask the vet to confirm she is still pregnant.'],
    ['VACCINATION_DOSE_DUE', { key: 'tasks.VACCINATION_DOSE_DUE.title', values: { tag: 'C001', vaccine: 'FMD', next: 2 } }, 'FMD vaccine', 'Vaccinate healthy animals only. Keep the vaccine cold.'],
    ['VACCINE_LOW_STOCK', { key: 'tasks.VACCINE_LOW_STOCK.lowTitle', values: { vaccine: 'HS', lot: 'L7', left: '3' } }, 'Vaccine running out', 'HS lot L7 low (3 left)'],
    ['SOMETHING_NEW', '🩹 C001: Udder swollen', 'Udder swollen', 'the reason'],
  ] as [string, string | Words, string, string][])('%s reads as its plain title and help', (ruleId, title, plain, help) => {
    const t = task({ ruleId, title: typeof title === 'string' ? said(title) : title, reason: said('the reason') });
    expect(plainTitle(t)).toBe(plain);
    expect(helpOf(t)).toBe(help);
  });

  it('never tells a heifer that never calved that she calved long ago', () => {
    const cow = task({ ruleId: 'OPEN_PAST_VWP_NOT_BRED', title: said('🐄 C001: Breeding follow-up overdue'), meta: { heifer: false } });
    const heifer = task({ ruleId: 'OPEN_PAST_VWP_NOT_BRED', title: said('🐄 C001: Heifer of breeding age not bred'), meta: { heifer: true } });
    expect([plainTitle(cow), helpOf(cow)]).toEqual([
      'Not bred yet',
      'She calved long ago and is not inseminated. Watch for heat morning and evening. No heat? Show her to the vet.',
    ]);
    expect(plainTitle(heifer)).toBe('Heifer not bred yet');
    expect(helpOf(heifer)).not.toContain('calved');
  });
});

describe('which tasks are jobs', () => {
  it.each([
    [{ severity: 'stop' }, false],
    [{ severity: 'info' }, false],
    [{ ruleId: 'MASTITIS_REVIEW', severity: 'overdue' }, false],
    [{ ruleId: 'HOOF_TRIM_LIST', title: { key: 'tasks.HOOF_TRIM_LIST.title' }, cadence: 'monthly', severity: 'due' }, false],
    [{ severity: 'upcoming' }, true],
    [{ severity: 'overdue' }, true],
  ] as [Partial<Task>, boolean][])('%o is a job: %s', (over, yes) => expect(isJob(task(over))).toBe(yes));
});

describe('when a job falls', () => {
  it('reads the due date, else the farm-local date of the moment', () => {
    expect(taskDate(task({ dueDate: '2026-12-20T00:00:00Z' }), 'Asia/Karachi')).toBe('2026-12-20');
    // 20:00 UTC on the 13th is already the 14th in Karachi.
    expect(taskDate(task({ dueDate: null, dueAt: '2026-12-13T20:00:00.000Z' }), 'Asia/Karachi')).toBe('2026-12-14');
    expect(taskDate(task({ dueDate: null, dueAt: null }), 'UTC')).toBeNull();
  });

  it.each([
    ['overdue', 3, 'late'],
    ['due', -1, 'late'],
    ['upcoming', null, 'today'],
    ['upcoming', 0, 'today'],
    ['due', 10, 'today'], // a due job ten days ahead is still today's
    ['upcoming', 7, 'week'],
    ['upcoming', 8, 'later'],
  ] as [string, number | null, string][])('%s in %s days is %s', (severity, days, bucket) => expect(bucketOf(severity, days)).toBe(bucket));

  it.each([
    [{ bucket: 'late', days: -1, date: '2026-12-13' }, '1 day late'],
    [{ bucket: 'late', days: -3, date: '2026-12-11' }, '3 days late'],
    [{ bucket: 'late', days: 5, date: '2026-12-19' }, 'Late'],
    [{ bucket: 'today', days: 10, date: '2026-12-24' }, 'Today'],
    [{ bucket: 'week', days: 1, date: '2026-12-15' }, 'Tomorrow · Tue 15 Dec'],
    [{ bucket: 'later', days: 12, date: '2026-12-26' }, 'In 12 days · Sat 26 Dec'],
  ] as const)('%o reads %s', (row, text) => expect(whenText(row)).toBe(text));
});

describe('job rows', () => {
  const tasks = [
    task({ animalId: 'a1', ruleId: 'CALVING_WATCH', domain: 'calving', title: said('🐄 C001: Calving due in 5d'), dueDate: '2026-12-19', severity: 'upcoming' }),
    task({ animalId: 'a1', dueDate: null, severity: 'due' }),
    task({ animalId: 'a2', dueDate: null, severity: 'due' }),
    task({ ruleId: 'VACCINE_STOCK_EXPIRY', animalId: null, domain: 'inventory', title: said('💉 Lot L1 (FMD) expiring in 5d'), dueDate: '2026-12-19', severity: 'overdue' }),
    task({ animalId: 'a3', ruleId: 'DRY_OFF_DUE', domain: 'treatment', title: said('🐄 C003: Dry-off due'), dueDate: '2026-12-30', severity: 'upcoming' }),
    task({ ruleId: 'MASTITIS_REVIEW', title: said('📊 Mastitis review'), severity: 'overdue' }),
    task({ ruleId: 'WITHDRAWAL_MILK', title: said('⛔ C001: milk'), severity: 'stop' }),
  ];
  const rows = jobRows(tasks, TAGS, TODAY, 'UTC');

  it('groups one rule, title, date and bucket with its animals, in bucket order', () => {
    expect(rows.map((r) => [r.bucket, r.title, r.animals.map((a) => a.tag)])).toEqual([
      ['late', 'Vaccine expiring soon', []],
      ['today', 'Pregnancy check', ['C001', 'C002']],
      ['week', 'Calving soon', ['C001']],
      ['later', 'Stop milking (dry off)', ['C003']],
    ]);
  });

  it('counts this week per area and words the count', () => {
    expect(weekCounts(rows)).toEqual({ breeding: 2, vaccination: 0, treatments: 1 });
    expect(weekCountText(0)).toBe('Nothing due this week');
    expect(weekCountText(2)).toBe('2 to do this week');
  });

  it('orders by days, then plain title, within a bucket', () => {
    const r = jobRows(
      [
        task({ animalId: 'a1', ruleId: 'CLOSE_UP_MOVE', domain: 'calving', title: said('🐄 C001: Close-up move'), dueDate: '2026-12-17', severity: 'upcoming' }),
        task({ animalId: 'a2', ruleId: 'CALVING_WATCH', domain: 'calving', title: said('🐄 C002: Calving due in 4d'), dueDate: '2026-12-18', severity: 'upcoming' }),
        task({ animalId: 'a3', ruleId: 'CALVING_WATCH', domain: 'calving', title: said('🐄 C003: Calving due in 3d'), dueDate: '2026-12-17', severity: 'upcoming' }),
      ],
      TAGS,
      TODAY,
      'UTC',
    );
    expect(r.map((x) => `${x.days} ${x.title}`)).toEqual(['3 Calving soon', '3 Move to calving pen', '4 Calving soon']);
  });
});

// Every rule whose job carries a "Done", and the form and record it opens:
// the core's table (job_done_test.cpp) saves the same record and checks
// that it closes the job.
describe('the record a Done opens', () => {
  it.each([
    [{ ruleId: 'HEAT_WATCH' }, { area: 'breeding', type: 'service' }],
    [{ ruleId: 'PD1_DUE' }, { area: 'breeding', type: 'pregnancy_check' }],
    [{ ruleId: 'PD2_DUE' }, { area: 'breeding', type: 'pregnancy_check' }],
    [{ ruleId: 'RESYNC_DUE' }, { area: 'breeding', type: 'service' }],
    [{ ruleId: 'OPEN_PAST_VWP_NOT_BRED' }, { area: 'breeding', type: 'service' }],
    [{ ruleId: 'CALVING_WATCH' }, { area: 'breeding', type: 'calving' }],
    [{ ruleId: 'SYNC_STEP_DUE' }, { area: 'treatment', eventType: 'sync_step' }],
    [{ ruleId: 'DRY_OFF_DUE' }, { area: 'treatment', eventType: 'dry_off' }],
    [{ ruleId: 'CLOSE_UP_MOVE' }, { area: 'treatment', eventType: 'close_up' }],
    [{ ruleId: 'FRESH_SCREEN' }, { area: 'treatment', eventType: 'fresh_screen' }],
    [{ ruleId: 'KETOSIS_TEST' }, { area: 'treatment', eventType: 'bhb_test' }],
    [{ ruleId: 'POSTPARTUM_EXAM_30DIM' }, { area: 'treatment', eventType: 'postpartum_exam' }],
    [{ ruleId: 'TREATMENT_DOSE_DUE' }, { area: 'treatment', eventType: 'treatment' }],
    [{ ruleId: 'LAME_FOLLOWUP' }, { area: 'treatment', eventType: 'lameness' }],
    [{ ruleId: 'VACCINATION_DOSE_DUE', meta: { dose_number: 2 } }, { area: 'vaccination', dose: 2 }],
    [{ ruleId: 'VACCINATION_DUE', meta: {} }, { area: 'vaccination', dose: 1 }],
    [{ ruleId: 'SOMETHING_NEW' }, { area: 'treatment', eventType: 'treatment' }],
  ] as [Partial<Task>, unknown][])('%o opens %o', (over, dialog) => expect(doneDialog(task(over))).toEqual(dialog));

  it('offers every record type a Done asks for in the treatment dialog', () => {
    for (const type of ['sync_step', 'dry_off', 'close_up', 'fresh_screen', 'bhb_test', 'postpartum_exam', 'lameness', 'treatment'])
      expect(CASE_TYPES).toContain(type);
  });
});
