import { describe, expect, it } from 'vitest';
import type { CostRow, CropInfo, Sowing, Step } from './cropsApi';
import {
  canMarkDone, changeText, costSheet, cutKg, dueThisWeek, farmingYear, lastCutByDefault, nextSowingDate, seasonLabel,
  suggestedRent,
} from './rules';

const crop = (key: string, season: string, sow: number[]): CropInfo =>
  ({ key, name: key, season, type: 'single', sow, cut: [], t_per_acre: 1, dm_pct: 1, days_to_end: 90, steps: 1 });
const oats = crop('oats', 'Rabi', [10, 11, 12]);
const maize = crop('maize_green', 'Kharif', [2, 3, 4, 5, 6, 7, 8, 9]);
const berseem = crop('berseem', 'Rabi', [9, 10]);

describe('seasons', () => {
  it.each([
    ['2025-10-15', berseem, 'Rabi 2025-26'],
    ['2026-02-10', oats, 'Rabi 2025-26'],
    ['2026-02-10', maize, 'Spring 2026'],
    ['2026-05-01', maize, 'Kharif 2026'],
    ['2099-12-01', oats, 'Rabi 2099-00'],
  ])('%s for %s', (date, c, label) => expect(seasonLabel(date, c)).toBe(label));

  it.each([
    ['2025-10-15', berseem, '2025-10-15'],
    ['2025-12-13', berseem, '2026-09-01'],
    ['2025-11-20', maize, '2026-02-01'],
    ['2025-06-01', oats, '2025-10-01'],
  ])('next sowing from %s', (today, c, date) => expect(nextSowingDate(today, c)).toBe(date));
});

const step = (id: string, kind: string, day: number, status: Step['status'] = 'planned', sowing = 's1'): Step =>
  ({ id, sowing_id: sowing, step_no: Number(id.slice(1)), kind, label: id, day_offset: day, status, done_on: null });
const sowing = (over: Partial<Sowing>): Sowing => ({
  id: 's1', field_id: 'f', field_name: 'F', crop: 'oats', acres: 1, season_label: 'x', planned_sow_on: '2025-12-10',
  sown_on: null, planned_harvest_on: null, ended_on: null, expected_t_per_acre: 30, status: 'planned', notes: null,
  cost: 0, held: 0, sales: 0, kg_cut: 0, cuts_done: 0, ...over,
});

describe('to do this week', () => {
  it('lists late and coming steps, earliest first, following the sowing date', () => {
    const s = sowing({ status: 'active', sown_on: '2025-12-01' });
    const due = dueThisWeek(
      {
        sowings: [s],
        steps: [step('t1', 'water', 18), step('t2', 'land_prep', -5), step('t3', 'spray', 5), step('t4', 'seed', 0, 'done'),
          step('t5', 'fertiliser', 21)],
      },
      '2025-12-13',
    );
    // t5 falls 9 days ahead and t4 is done: neither is listed.
    expect(due.map((d) => [d.step.id, d.date, d.late])).toEqual([
      ['t2', '2025-11-26', 17], ['t3', '2025-12-06', 7], ['t1', '2025-12-19', -6],
    ]);
  });
  it('offers Done except for cuts and the sowing of a crop not yet sown', () => {
    const planned = sowing({});
    const d = (s: Step, sw: Sowing) => ({ step: s, sowing: sw, date: '', late: 0 });
    expect(canMarkDone(d(step('t1', 'seed', 0), planned))).toBe(false);
    expect(canMarkDone(d(step('t1', 'seed', 0), sowing({ status: 'active' })))).toBe(true);
    expect(canMarkDone(d(step('t1', 'cut', 55), sowing({ status: 'active' })))).toBe(false);
    expect(canMarkDone(d(step('t1', 'land_prep', -5), planned))).toBe(true);
  });
});

describe('crop page figures', () => {
  it('suggests rent for the days in the field, at least one', () => {
    expect(suggestedRent(36500, 2, '2025-03-01', '2025-03-11')).toBe(2000);
    expect(suggestedRent(36500, 2, '2025-03-01', '2025-03-01')).toBe(200);
  });
  it.each([
    [2.5, 'tonne', 3000, 2500],
    [10, 'maund', 3000, 400],
    [3, 'trolley', 3200, 9600],
    [75.5, 'kg', 3000, 75.5],
  ])('%s %s is kg', (qty, unit, trolley, kg) => expect(cutKg(qty, unit, trolley)).toBe(kg));
  it('ticks the last cut when one planned cut is left', () => {
    expect(lastCutByDefault([step('t1', 'cut', 55, 'done'), step('t2', 'cut', 90)])).toBe(true);
    expect(lastCutByDefault([step('t1', 'cut', 55), step('t2', 'cut', 90)])).toBe(false);
  });
  it('sums the cost sheet with undo rows cancelling', () => {
    const row = (category: string, amount: number): CostRow => ({
      id: 'c', seq: 1, step_id: null, cost_date: '2025-01-01', category, item: 'x', quantity: null, unit: null, rate: null,
      amount, paid: 'cash', direct_expense: false, reverses_cost_id: null, undone: false,
    });
    const sheet = costSheet([row('seed', 3000), row('land_prep', 1000), row('seed', 600), row('seed', -600), row('water', 50), row('water', -50)],
      ['land_prep', 'seed', 'water'], 2, 4);
    expect(sheet).toEqual([
      { category: 'land_prep', amount: 1000, perAcre: 500, perTonne: 250, share: 25 },
      { category: 'seed', amount: 3000, perAcre: 1500, perTonne: 750, share: 75 },
    ]);
  });
  it('words changes and farming years', () => {
    expect(changeText(12)).toBe('+12%');
    expect(changeText(-3)).toBe('-3%');
    expect(changeText(null)).toBe('—');
    expect(farmingYear('2025-12-13')).toEqual({ from: '2025-07-01', to: '2026-06-30' });
    expect(farmingYear('2026-03-01', 1)).toEqual({ from: '2024-07-01', to: '2025-06-30' });
  });
});
