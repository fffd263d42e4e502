import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../i18n/locale';
import { pageOf, PAGE_SIZE } from '../ui/Pager';
import {
  addBody,
  changedFields,
  composition,
  dailyGain,
  editFormOf,
  EMPTY_ADD_FORM,
  exitEventOf,
  farmToday,
  addProblem,
  filterAnimals,
  normalizeTag,
  tagKey,
  offeredStatuses,
  sortByTag,
  UNSPECIFIED,
} from './rules';
import { animal } from './testing';
import { labelFor } from './vocab';

afterEach(() => setLocale('en'));

describe('typing a tag', () => {
  // Kept as typed: upper case, no blanks around it; the farm's separators stay.
  it.each([
    ['c001', 'C001'],
    ['PK-0121', 'PK-0121'],
    [' c-00 1 ', 'C-00 1'],
    ['Ab/12.x', 'AB/12.X'],
    ['   ', ''],
  ])('%j becomes %j', (typed, want) => expect(normalizeTag(typed)).toBe(want));

  it.each([
    ['PK-0121', 'pk0121'],
    ['pk 0121', 'pk0121'],
    ['A/1.b_2', 'a1b2'],
    ['---', ''],
  ])('%j is searched as %j', (typed, want) => expect(tagKey(typed)).toBe(want));
});

describe('the list filters', () => {
  const herd = [
    animal('C10', { breed: 'Sahiwal' }),
    animal('C2', { breed: 'Holstein Friesian', status: 'sold' }),
    animal('B7', { breed: null, sex: 'male', life_stage: 'bull' }),
    animal('X1', { life_stage: null, status: 'dead' }),
  ];
  const tags = (list: { tag_id: string }[]) => list.map((a) => a.tag_id);

  it('sorts tags the way people count', () => {
    expect(tags(sortByTag(herd))).toEqual(['B7', 'C2', 'C10', 'X1']);
  });
  it.each([
    [{ text: 'sahi', status: '' }, ['C10']],
    [{ text: 'c', status: '' }, ['C10', 'C2']],
    [{ text: 'FRIES', status: '' }, ['C2']],
    [{ text: '  ', status: 'active' }, ['C10', 'B7']],
    [{ text: '', status: 'sold' }, ['C2']],
    [{ text: '', status: '', sex: 'male' }, ['B7']],
    [{ text: '', status: '', stage: 'bull' }, ['B7']],
    [{ text: '', status: '', stage: UNSPECIFIED }, ['X1']],
  ])('%j shows %j', (filter, want) => expect(tags(filterAnimals(herd, filter))).toEqual(want));

  // A tag is found however its separators were typed.
  it.each([
    ['PK-0121', ['PK-0121', 'PK0121']],
    ['pk0121', ['PK-0121', 'PK0121']],
    ['PK 01', ['PK-0121', 'PK0121']],
    ['-', ['PK-0121']], // separators alone still match as typed
    ['0122', []],
  ])('search %j finds %j', (text, want) => {
    const farm = [animal('PK-0121'), animal('PK0121'), animal('Q7', { breed: 'Sahiwal' })];
    expect(tags(filterAnimals(farm, { text, status: '' }))).toEqual(want);
  });

  it('counts the herd by sex, stage and status', () => {
    const c = composition(herd);
    expect([c.all, c.females, c.males, c.active]).toEqual([4, 3, 1, 2]);
    expect(c.byStage.filter(([, n]) => n > 0)).toEqual([
      ['milking_cow', 2],
      ['bull', 1],
      [UNSPECIFIED, 1],
    ]);
    expect(c.bySex).toEqual([
      ['female', 3],
      ['male', 1],
    ]);
  });

  it('pages a long list', () => {
    const many = Array.from({ length: PAGE_SIZE * 2 + 3 }, (_, i) => i);
    expect(pageOf(many, 2)).toEqual({ rows: [100, 101, 102], page: 2, pages: 3 });
    expect(pageOf(many, 9).page).toBe(2);
    expect(pageOf([], 0)).toEqual({ rows: [], page: 0, pages: 1 });
  });
});

describe('the add form body', () => {
  const filled = { ...EMPTY_ADD_FORM, tag: 'c001', breed: 'Sahiwal', sex: 'female', stage: 'heifer' };

  it('is refused while a required field is empty', () => {
    for (const gap of ['tag', 'breed', 'sex', 'stage'] as const) expect(addBody({ ...filled, [gap]: '' }, true)).toBeNull();
    expect(addBody({ ...filled, breed: 'Other', otherBreed: ' ' }, true)).toBeNull();
  });
  it('sends only what was filled, tags in their typed form', () => {
    expect(addBody({ ...filled, sire: 's-1', parity: ' 2 ', notes: '  ' }, true)).toEqual({
      tag_id: 'C001',
      breed: 'Sahiwal',
      sex: 'female',
      life_stage: 'heifer',
      sire_id: 'S-1',
      parity: '2',
    });
  });
  it('sends the breed named under Other', () => {
    expect(addBody({ ...filled, breed: 'Other', otherBreed: ' Kankrej ' }, true)?.breed).toBe('Kankrej');
  });
  it('sends a price and where it came from only for someone who sees money', () => {
    const priced = { ...filled, price: '85,000', paid: { how: 'bank' as const, supplier: '', newName: '' } };
    expect(addBody(priced, true)).toMatchObject({ purchase_price: '85000', paid_from: 'bank' });
    expect(addBody(priced, false)).not.toHaveProperty('purchase_price');
    expect(addBody(priced, false)).not.toHaveProperty('paid_from');
    const credit = { ...priced, paid: { how: 'credit' as const, supplier: 's1', newName: '' } };
    expect(addBody(credit, true, 's1')).toMatchObject({ paid_from: 'credit', supplier_id: 's1' });
  });

  it.each([
    [{}, null],
    [{ tag: ' ' }, 'animals.form.required'],
    [{ price: '25,000' }, 'paidWith.why.how'], // a price needs how it was paid
    [{ price: '25,000', paid: { how: 'cash', supplier: '', newName: '' } }, null],
    [{ price: '7,25', paid: { how: 'cash', supplier: '', newName: '' } }, 'number.commaAmount'],
    [{ price: '25000', paid: { how: 'credit', supplier: '', newName: '' } }, 'paidWith.why.supplier'],
    [{ price: '25000', paid: { how: 'credit', supplier: 'new', newName: ' ' } }, 'paidWith.why.name'],
    [{ price: '25000', paid: { how: 'credit', supplier: 'new', newName: 'Haji' } }, null],
  ] as const)('what keeps %j from being sent: %s', (change, key) => {
    expect(addProblem({ ...filled, ...change } as typeof filled, true)?.key ?? null).toBe(key);
  });

  it('asks nothing about money of someone who does not see it', () => {
    expect(addProblem({ ...filled, price: '7,25' }, false)).toBeNull();
  });
});

describe('the edit form', () => {
  const cow = animal('C001', { breed: 'Kankrej', status: 'active' });

  it('shows a breed outside the list as Other with its name', () => {
    expect(editFormOf(cow)).toMatchObject({ breed: 'Other', otherBreed: 'Kankrej' });
  });
  it('sends only the changed fields', () => {
    expect(changedFields(cow, editFormOf(cow))).toEqual({});
    expect(changedFields(cow, { ...editFormOf(cow), tag: 'c-002', sex: 'male' })).toEqual({ tag_id: 'C-002', sex: 'male' });
    expect(changedFields(cow, { ...editFormOf(cow), breed: 'Jersey' })).toEqual({ breed: 'Jersey' });
  });
  it('never sends a status of leaving the herd, only putting back', () => {
    expect(changedFields(cow, { ...editFormOf(cow), status: 'dead' })).toEqual({});
    const sold = animal('C3', { status: 'sold' });
    expect(changedFields(sold, { ...editFormOf(sold), status: 'active' })).toEqual({ status: 'active' });
  });
  it.each([
    ['active', true, ['active', 'culled', 'dead']],
    ['active', false, ['active', 'dead']],
    ['sold', true, ['active', 'sold']],
    ['dead', false, ['active', 'dead']],
  ])('a %s animal (money %s) offers %j', (status, money, want) => expect(offeredStatuses(status, money)).toEqual(want));
  it.each([
    ['culled', 'cull'],
    ['dead', 'death'],
    ['active', null],
    ['sold', null],
  ])('%s opens the exit %s', (status, want) => expect(exitEventOf(status)).toBe(want));
});

describe('the daily gain', () => {
  const w = (date: string, kg: number) => ({ id: date, date, kg, method: 'scale' });
  it.each([
    [w('2026-03-11', 310), w('2026-03-01', 300), 1000],
    [w('2026-03-04', 300.5), w('2026-03-01', 300), 167],
    [w('2026-03-31', 295), w('2026-03-01', 300), -167],
    [w('2026-03-01', 305), w('2026-03-01', 300), null], // same day: no gain, not a division by zero
  ])('%j against %j', (newer, older, want) => expect(dailyGain(newer, older)).toBe(want));
  it('has none for the oldest weight', () => expect(dailyGain(w('2026-03-01', 300), undefined)).toBeNull());
});

describe('dates and labels', () => {
  const now = new Date('2026-06-30T21:30:00Z');
  it.each([
    ['Asia/Karachi', '2026-07-01'],
    ['America/New_York', '2026-06-30'],
    [null, '2026-06-30'],
    ['Not/AZone', '2026-06-30'],
  ])('farm today in %s is %s', (zone, want) => expect(farmToday(zone, now)).toBe(want));

  it('labels the vocabularies, writes unknown values plainly and none as N/A', () => {
    expect(labelFor('stage', 'breeding_age')).toBe('Breeding Age (12-24 months)');
    expect(labelFor('stage', 'old_ox')).toBe('old ox');
    expect(labelFor('stage', null)).toBe('N/A');
    expect(labelFor('reason', 'sold_for_dairy')).toBe('Sold to another farm (dairy)');
    setLocale('ur');
    expect(labelFor('sex', 'female')).toBe('مادہ');
  });
});
