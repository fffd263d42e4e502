import { describe, expect, it } from 'vitest';
import type { BreedingEvent } from './healthApi';
import {
  breedingBody,
  calfOf,
  calvingLosses,
  chooseType,
  dayMonthYear,
  emptyBreeding,
  lastServed,
  offsetText,
  stepStatus,
  toggled,
  type BreedingForm,
} from './breedingRules';

const TAGS = ['C001', 'B-7'];
const form = (patch: Partial<BreedingForm>): BreedingForm => ({ ...emptyBreeding('2026-03-10'), ...patch });
const ev = (patch: Partial<BreedingEvent>): BreedingEvent => ({
  id: 'e1', animal_id: 'a1', event_type: 'service', date: '2026-03-01', outcome: null, notes: null, ...patch,
});

describe('breeding dialog form', () => {
  it('sets each type’s defaults and clears the other types’ fields', () => {
    const calving = chooseType(form({ animal_tag: 'C001', notes: 'n', semen_batch: 'HF-1', service_type: 'AI' }), 'calving');
    expect(calving).toMatchObject({ event_type: 'calving', outcome: 'normal', calf_count: '1', animal_tag: 'C001', notes: 'n', semen_batch: '', service_type: '' });
    expect(chooseType(calving, 'service')).toMatchObject({ service_type: 'AI', outcome: '', calf_count: '' });
    expect(emptyBreeding('2026-03-10', 'pregnancy_check', 'C001')).toMatchObject({ event_type: 'pregnancy_check', animal_tag: 'C001', date: '2026-03-10', outcome: '' });
    expect(toggled('Visual', 'Visual')).toBe('');
    expect(toggled('', 'Visual')).toBe('Visual');
  });

  it('checks in order and names the first failure', () => {
    const cases: [Partial<BreedingForm>, string, Record<string, string>?][] = [
      [{ animal_tag: 'C001' }, 'breed.dialog.chooseFirst'],
      [{ event_type: 'heat', animal_tag: '  ' }, 'breed.dialog.enterTag'],
      [{ event_type: 'heat', animal_tag: 'X9' }, 'breed.dialog.noTag', { tag: 'X9' }],
      [{ event_type: 'heat', animal_tag: 'c001', date: '' }, 'breed.dialog.chooseDate'],
      [{ event_type: 'pregnancy_check', animal_tag: 'C001' }, 'breed.dialog.chooseResult'],
      [{ event_type: 'calving', animal_tag: 'C001' }, 'breed.dialog.chooseCalving'],
    ];
    for (const [patch, error, args] of cases) expect(breedingBody(form(patch), TAGS)).toEqual({ ok: false, error, ...(args ? { args } : {}) });
  });

  it('posts only the chosen type’s non-empty fields and the trimmed notes', () => {
    const service = chooseType(form({ animal_tag: ' b-7 ', notes: '  evening ' }), 'service');
    expect(breedingBody({ ...service, semen_batch: ' HF-221 ', technician: '', detection_method: 'Visual' }, TAGS)).toEqual({
      ok: true,
      body: { category: 'breeding', animal_tag: 'b-7', event_type: 'service', date: '2026-03-10', service_type: 'AI', semen_batch: 'HF-221', notes: 'evening' },
    });
    const calving = { ...chooseType(form({ animal_tag: 'C001' }), 'calving'), calf_sex: 'female', calf_tag: 'C101' };
    expect(breedingBody(calving, TAGS)).toEqual({
      ok: true,
      body: { category: 'breeding', animal_tag: 'C001', event_type: 'calving', date: '2026-03-10', outcome: 'normal', calf_count: '1', calf_sex: 'female', calf_tag: 'C101' },
    });
  });
});

describe('breeding screen rules', () => {
  it('finds the latest service of the animal with the days since', () => {
    const events = [ev({ date: '2026-02-01' }), ev({ id: 'e2', date: '2026-02-20' }), ev({ id: 'e3', animal_id: 'a2', date: '2026-03-05' }), ev({ id: 'e4', event_type: 'heat', date: '2026-03-06' })];
    expect(lastServed(events, 'a1', '2026-03-10')).toEqual({ date: '2026-02-20', days: 18 });
    expect(lastServed(events, 'a9', '2026-03-10')).toBeNull();
    expect(lastServed(events, undefined, '2026-03-10')).toBeNull();
    expect(dayMonthYear('2026-02-05')).toBe('5 Feb 2026');
  });

  it('counts stillborn and lost calvings from the outcome, else the notes', () => {
    const events = [
      ev({ event_type: 'calving', outcome: 'stillborn' }),
      ev({ event_type: 'calving', outcome: null, notes: 'calf dead at birth' }),
      ev({ event_type: 'calving', outcome: 'normal', notes: 'abortion earlier' }),
      ev({ event_type: 'calving', outcome: 'normal' }),
      ev({ event_type: 'service', outcome: 'stillborn' }),
    ];
    expect(calvingLosses(events)).toEqual({ n: 4, m: 2, p: 50 });
    expect(calvingLosses([])).toEqual({ n: 0, m: 0, p: 0 });
  });

  it('proposes the calf of a calving', () => {
    expect(calfOf(ev({ event_type: 'calving', date: '2026-03-02', notes: 'calf_count: 1 | calf_sex: female | calf_tag: C101 | note' }), 'C001')).toEqual({
      dam: 'C001', dob: '2026-03-02', stage: 'calf', tag: 'C101', sex: 'female',
    });
    expect(calfOf(ev({ event_type: 'calving', date: '2026-03-02', notes: 'calf_count: 2 | calf_sex: mixed' }), 'C001')).toMatchObject({ tag: '', sex: '' });
  });

  it('shows steps and offsets', () => {
    expect(stepStatus({ scheduled_date: '2026-03-10', completed_date: null }, '2026-03-10')).toBe('overdue');
    expect(stepStatus({ scheduled_date: '2026-03-11', completed_date: null }, '2026-03-10')).toBe('pending');
    expect(stepStatus({ scheduled_date: '2026-03-01', completed_date: '2026-03-01' }, '2026-03-10')).toBe('done');
    expect([0, 336, 56].map(offsetText)).toEqual(['0', '+14d', '+56h']);
  });
});
