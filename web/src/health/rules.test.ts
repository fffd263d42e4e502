import { describe, expect, it } from 'vitest';
import type { Dose, HealthEvent, Lot, Template, WithdrawalWarning } from './healthApi';
import {
  activeCases,
  caseLabel,
  clock12,
  daysLeftText,
  daysLeftTone,
  doNotSellBlocks,
  emptyTreatment,
  plainDate,
  readDetails,
  registerRows,
  shortDate,
  treatmentBody,
  treatmentProblem,
  type TreatmentForm,
} from './rules';
import { NOT_CHOSEN, type PaidWith } from '../ui/paidWith';
import { coverage, lotAlert, lotNotices, nextDue, primaryDosesShown } from './vaccineRules';
import { timelineEntries } from './timeline';
import { csvText, nextSort, sortRows } from '../ui/tableRules';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

const event = (over: Partial<HealthEvent>): HealthEvent => ({
  id: 'e1', animal_id: 'a1', event_type: 'treatment', date: '2025-12-10', withdrawal_end_date: null, notes: null, ...over,
});

const milk = (over: Partial<WithdrawalWarning> = {}): WithdrawalWarning => ({
  id: 'm', rule: 'WITHDRAWAL_MILK', animal_id: 'a1', tag: 'C2', title: said(''), reason: said(''), due_date: '2025-12-15',
  due_at: 0, details: { drug: 'Oxytet', meat_safe_date: '2026-01-09', milk_days: 3, meat_days: 28, first_safe_milking_time: '06:00' },
  ...over,
});

describe('treatment form', () => {
  it('sends numbers as numbers, cleared ones as empty text, and the cost only with money', () => {
    const f = { ...emptyTreatment('2025-12-13'), animal_tag: ' C001 ', milk_withdrawal_days: '3', cost: '1500' };
    const body = treatmentBody(f, true)!;
    expect(body).toMatchObject({ category: 'treatment', animal_tag: 'C001', milk_withdrawal_days: 3, meat_withdrawal_days: '', cost: 1500 });
    expect(treatmentBody(f, false)).not.toHaveProperty('cost');
    expect(treatmentBody({ ...f, animal_tag: '  ' }, true)).toBeNull();
  });
  it('asks how a typed cost was paid, only of someone who sees money', () => {
    const f = { ...emptyTreatment('2025-12-13'), animal_tag: 'C001', cost: '1500' };
    const bank = { how: 'bank', supplier: '', newName: '' } as const;
    const cases: [string, TreatmentForm, PaidWith, boolean, string | null][] = [
      ['cost, no way chosen', f, NOT_CHOSEN, true, 'paidWith.why.how'],
      ['cost from the bank', f, bank, true, null],
      ['on credit, no supplier', f, { how: 'credit', supplier: '', newName: '' }, true, 'paidWith.why.supplier'],
      ['no cost', { ...f, cost: '  ' }, NOT_CHOSEN, true, null],
      ['a cost of nothing', { ...f, cost: '0' }, NOT_CHOSEN, true, null],
      ['cannot see money', f, NOT_CHOSEN, false, null],
      ['no tag comes first', { ...f, animal_tag: '' }, NOT_CHOSEN, true, 'treat.dialog.tagRequired'],
    ];
    for (const [name, form, paid, money, want] of cases) expect(treatmentProblem(form, paid, money), name).toBe(want);
  });
  it('sends how the cost was paid with the cost, and the supplier for credit', () => {
    const f = { ...emptyTreatment('2025-12-13'), animal_tag: 'C001', cost: '1500' };
    expect(treatmentBody(f, true, { how: 'bank', supplier: '', newName: '' })).toMatchObject({ cost: 1500, paid_from: 'bank' });
    expect(treatmentBody(f, true, { how: 'bank', supplier: '', newName: '' })).not.toHaveProperty('supplier_id');
    expect(treatmentBody(f, true, { how: 'credit', supplier: 's1', newName: '' }, 's1')).toMatchObject({ paid_from: 'credit', supplier_id: 's1' });
    expect(treatmentBody(f, false, { how: 'bank', supplier: '', newName: '' })).not.toHaveProperty('paid_from');
    expect(treatmentBody({ ...f, cost: '' }, true, { how: 'bank', supplier: '', newName: '' })).not.toHaveProperty('paid_from');
  });
  it('labels case types, unknown ones as stored', () => {
    expect(caseLabel('milk_fever')).toBe('Milk Fever (Hypocalcemia)');
    expect(caseLabel('fresh_screen')).toBe('Fresh-cow check');
    expect(caseLabel('bvd_check')).toBe('bvd_check');
  });
  it('reads detail notes as the core does', () => {
    expect(readDetails('drug: A | free note | : x | scc: 250 | drug: B')).toEqual({ drug: 'B', scc: '250' });
  });
});

describe('case tables', () => {
  it('keeps active cases of the last 21 days that are not closed', () => {
    const events = [
      event({ id: '1', date: '2025-11-22' }),
      event({ id: '2', date: '2025-11-21' }),
      event({ id: '3', date: '2025-12-14' }),
      event({ id: '4', notes: 'outcome: Cured' }),
      event({ id: '5', notes: 'outcome: recovering' }),
    ];
    expect(activeCases(events, '2025-12-13').map((e) => e.id)).toEqual(['1', '5']);
  });
  it('sorts descending first, then flips; empty cells last', () => {
    const s1 = nextSort(null, 0);
    expect(s1).toEqual({ column: 0, descending: true });
    expect(nextSort(s1, 0)).toEqual({ column: 0, descending: false });
    const rows = [{ v: 'C2' }, { v: null }, { v: 'C10' }];
    expect(sortRows(rows, s1, (r) => r.v).map((r) => r.v)).toEqual(['C10', 'C2', null]);
  });
  it('writes every CSV cell quoted, inner quotes doubled', () => {
    expect(csvText(['Cow', 'Notes'], [['C1', 'said "ok"']])).toBe('"Cow","Notes"\n"C1","said ""ok"""');
  });
});

describe('withdrawal', () => {
  it('builds the register rows with the drug, dates and days left', () => {
    const rows = registerRows(
      [milk(), milk({ id: 'x', rule: 'WITHDRAWAL_MEAT', due_date: '2026-01-09', details: { drug: null, meat_safe_date: '2026-01-09', milk_days: null, meat_days: 28 } })],
      [event({ notes: 'drug: Penstrep' })],
      '2025-12-13',
      'Asia/Karachi',
    );
    expect(rows[0]).toMatchObject({ kind: 'milk', drug: 'Oxytet', firstSafe: '15-12-2025 @ 06:00', meatSafe: '09-01-2026', daysLeft: 2 });
    expect(rows[1]).toMatchObject({ kind: 'meat', drug: 'Penstrep', firstSafe: '—', daysLeft: 27 });
    expect(plainDate('2025-12-15', 'Europe/London')).toBe('2025-12-15');
    expect([0, 1, 3, 4].map(daysLeftTone)).toEqual(['ok', 'warn', 'warn', 'stop']);
  });
  it('writes the Do not sell lines per animal, sorted by tag', () => {
    const blocks = doNotSellBlocks(
      [
        milk({ animal_id: 'b', tag: 'C10', due_date: '2025-12-14', details: { ...milk().details, first_safe_milking_time: '22:00' } }),
        milk({ rule: 'WITHDRAWAL_MEAT', due_date: '2026-01-05' }),
        milk({ due_date: '2025-12-13', details: { ...milk().details, first_safe_milking_time: '00:30' } }),
      ],
      '2025-12-13',
    );
    expect(blocks.map((b) => b.tag)).toEqual(['C2', 'C10']);
    expect(blocks[0]).toMatchObject({ milk: 'Sat 13 Dec, 12:30 am (today)', meat: 'Mon 5 Jan (23 days left)' });
    expect(blocks[1]!.milk).toBe('Sun 14 Dec, 10:00 pm (1 day left)');
    expect([clock12('12:00'), clock12('06:00'), shortDate('2025-01-05'), daysLeftText(2)]).toEqual(['12:00 pm', '6:00 am', 'Sun 5 Jan', '2 days left']);
  });
});

const template = (over: Partial<Template>): Template => ({
  id: 't', name: 'Bovine Blackleg', target_disease: 'Clostridial', dose_interval_days: 365, is_core: true,
  primary_interval_days: null, min_age_days: 0, ...over,
});

describe('vaccines', () => {
  it('works out the next dose of the course', () => {
    const fmd = template({ name: 'Foot-and-mouth (FMD)', target_disease: 'FMD', dose_interval_days: 150 });
    expect(nextDue(fmd, '1', '2025-03-01')).toBe('2025-03-22');
    expect(nextDue(fmd, '0', '2025-03-01')).toBe('2025-03-22');
    expect(nextDue(fmd, '2', '2025-03-22')).toBe('2025-08-19');
    expect(nextDue(template({}), '1', '2025-03-01')).toBe('');
    expect(nextDue(undefined, '1', '2025-03-01')).toBe('');
    expect([primaryDosesShown(fmd), primaryDosesShown(template({}))]).toEqual(['2', '1']);
  });
  it('marks lots and their alerts', () => {
    const lot = (over: Partial<Lot>): Lot => ({ id: 'l', template_id: 't', lot_number: 'AB1', manufacturer: null, expiry_date: '2026-12-31', quantity_on_hand: 10, standard_dose: null, ...over });
    expect([lot({ quantity_on_hand: 0 }), lot({ quantity_on_hand: 5 }), lot({ expiry_date: '2026-01-10' }), lot({})].map((l) => lotAlert(l, '2025-12-13'))).toEqual(['Empty', 'Low', 'Exp soon', 'OK']);
    expect(lotNotices([lot({ quantity_on_hand: 3, expiry_date: '2025-12-12', lot_number: 'X' })], '2025-12-13')).toEqual([
      { text: 'Expires 2025-12-12: X', date: '2025-12-12', tone: 'stop' },
      { text: 'Low stock: X', date: '2025-12-13', tone: 'warn' },
    ]);
  });
  it('finds coverage per disease', () => {
    const dose = (over: Partial<Dose>): Dose => ({ id: 'd', animal_id: 'a1', template_id: 't', dose_number: 1, date_given: '2025-11-01', next_due_date: null, lot_number: null, lot_id: null, route: null, status: 'given', administered_by: null, notes: null, ...over });
    const doses = [dose({ next_due_date: '2025-11-22' }), dose({ id: 'd2', dose_number: 2, date_given: '2025-11-22', next_due_date: '2025-12-20' }), dose({ id: 'd3', animal_id: 'a2', next_due_date: '2025-12-01' })];
    const animals = [
      { id: 'a1', tag_id: 'C1', sex: 'female', dob: null, life_stage: 'milking_cow', parity: 1, status: 'active' },
      { id: 'a3', tag_id: 'C3', sex: 'female', dob: null, life_stage: 'calf', parity: 0, status: 'active' },
      { id: 'a4', tag_id: 'C4', sex: 'female', dob: null, life_stage: 'dry_cow', parity: 2, status: 'sold' },
    ];
    const [c] = coverage([template({ target_disease: 'BVD' })], animals, doses);
    expect(c).toMatchObject({ disease: 'BVD', covered: 1, eligible: 1, percent: 100, missing: [] });
  });
  it('merges the timeline newest first', () => {
    const entries = timelineEntries({
      animalId: 'a', health: [{ id: 'h', date: '2025-12-01', event_type: 'mastitis', notes: 'drug: X' }],
      breeding: [{ id: 'b', date: '2025-12-05', event_type: 'heat', outcome: null, notes: 'strong' }],
      vaccinations: [{ id: 'v', date_given: '2025-12-03', template_id: 't', next_due_date: null, lot_number: 'L1', notes: null }],
      templates: [{ id: 't', name: 'FMD', target_disease: null }],
    });
    expect(entries.map((e) => [e.title, e.text])).toEqual([['Breeding: Heat / Estrus', 'strong'], ['Vaccine: FMD', 'Lot L1'], ['Treatment: Mastitis', 'Medicine: X']]);
  });
});
