import { describe, expect, test } from 'vitest';
import type { Budget, Plan, Sowing } from '../crops/cropsApi';
import { cropChoices, cropCostBody, sowingFromBudget } from './cropReasons';
import { canSave, newEntry, paidNowCheck, takesPaidNow, withChange } from './entryRules';

const TODAY = '2026-12-14';
const sowing = (id: string, status: Sowing['status'], over: Partial<Sowing> = {}): Sowing => ({
  id, field_id: 'f1', field_name: 'Canal side', crop: 'berseem', acres: 2, season_label: 'Rabi 2026-27', planned_sow_on: '2026-10-15',
  sown_on: null, planned_harvest_on: null, ended_on: null, expected_t_per_acre: null, status, notes: null, cost: 0, held: 0, sales: 0,
  kg_cut: 0, cuts_done: 0, ...over,
});
const budget = (id: string, crop: string, season: string, acres = 5): Budget => ({
  id, crop, season_label: season, planned_sow_on: '2027-03-01', acres, target_t_per_acre: 20, notes: null, lines: [],
  totals: { perAcre: 0, total: 0, perTonne: null, byCategory: {}, byMonth: [] }, actual: { acres: 0, tonnes: 0, perAcreByCategory: {}, perAcre: 0 },
});
const plan = (can: Plan['can'], sowings: Sowing[]): Plan => ({
  role: 'owner', can, sowings, steps: [], seasons: [], catalogue: [],
  fields: [{ id: 'f1', name: 'Canal side', acres: 3, tenure: 'owned', water: 'canal', is_active: true, rent_per_acre_year: null }],
});
const ALL = { money: true, work: true, manage: true };

describe('which crops a cost may go to', () => {
  const sowings = [
    sowing('planned', 'planned'),
    sowing('growing', 'active'),
    sowing('ended89', 'finished', { ended_on: '2026-09-16' }),
    sowing('ended91', 'finished', { ended_on: '2026-09-14' }),
    sowing('lost', 'abandoned', { ended_on: '2026-12-01' }),
  ];
  const budgets = [budget('b-same', 'berseem', 'Rabi 2026-27'), budget('b-new', 'maize', 'Spring 2027')];
  test.each([
    ['the owner: running, recent and the budgets not on the plan', ALL, ['s:planned', 's:growing', 's:ended89', 's:lost', 'b:new']],
    ['without manage: no budgets', { money: true, work: true, manage: false }, ['s:planned', 's:growing', 's:ended89', 's:lost']],
    ['without the money ability: nothing', { money: false, work: true, manage: true }, []],
  ])('%s', (_, can, want) => {
    expect(cropChoices(plan(can, sowings), budgets, TODAY).map((c) => c.value.replace('b:b-', 'b:'))).toEqual(want);
  });
  test('notes say planned, finished or from the budget', () => {
    expect(cropChoices(plan(ALL, sowings), budgets, TODAY).map((c) => c.note)).toEqual(['planned', null, 'finished', 'finished', 'budget']);
    expect(cropChoices(null, budgets, TODAY)).toEqual([]);
  });
  test('a budget goes on the plan on no more acres than the field has', () => {
    const field = plan(ALL, []).fields[0]!;
    expect(sowingFromBudget(budget('b', 'maize', 'Spring 2027', 5), field)).toEqual({
      field_id: 'f1', crop: 'maize', season_label: 'Spring 2027', planned_sow_on: '2027-03-01', acres: 3, expected_t_per_acre: 20,
    });
    expect(sowingFromBudget(budget('b', 'maize', 'Spring 2027', 1.5), field).acres).toBe(1.5);
  });
});

describe('a crop cost from the money-out form', () => {
  const start = () => withChange(newEntry('out', 'k1', TODAY), { reason: 'crop_fertiliser' });
  test.each([
    ['quantity and unit: the rate in paise', { quantity: '3', unit: 'bag', amount: '10000' }, { quantity: '3', unit: 'bag', rate: 3333.33 }],
    ['a quantity without a unit is left out', { quantity: '3', unit: '', amount: '10000' }, {}],
    ['a unit without a quantity is left out', { quantity: '', unit: 'bag', amount: '10000' }, {}],
  ])('%s', (_, typed, measured) => {
    const body = cropCostBody({ ...start(), item: ' Urea ', ...typed }, 'sow1', null);
    expect(body).toEqual({ action: 'cost', key: 'k1', date: TODAY, sowing_id: 'sow1', category: 'fertiliser', item: 'Urea', amount: '10000', paid: 'cash', ...measured });
  });
  test('on credit it names the supplier and takes no paid-now part', () => {
    const s = { ...start(), paid: 'credit', item: 'DAP', amount: '5000', paidNow: '100' };
    expect(cropCostBody(s, 'sow1', 'sup1')).toMatchObject({ paid: 'credit', party_id: 'sup1' });
    expect([takesPaidNow(s), paidNowCheck(s)]).toEqual([false, 'empty']);
  });
  test.each([
    ['no crop', { item: 'DAP' }, false],
    ['no item', { crop: 's:sow1', item: ' ' }, false],
    ['a crop on the plan and an item', { crop: 's:sow1', item: 'DAP' }, true],
    ['a budget without its field', { crop: 'b:b1', item: 'DAP' }, false],
    ['a budget with its field', { crop: 'b:b1', cropField: 'f1', item: 'DAP' }, true],
  ])('saving: %s', (_, part, ok) => {
    expect(canSave({ ...start(), amount: '5000', ...part }, TODAY)).toBe(ok);
  });
  test('another reason clears the item but keeps the crop', () => {
    const s = withChange({ ...start(), crop: 's:sow1', item: 'DAP' }, { reason: 'crop_seed' });
    expect([s.crop, s.item]).toEqual(['s:sow1', '']);
  });
});
