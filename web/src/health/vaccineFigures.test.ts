import { describe, expect, it } from 'vitest';
import { screenState } from './figures';
import type { Dose, Lot } from './healthApi';
import type { Task } from './tasksApi';
import { vaccineFigures } from './vaccineFigures';

const job = (ruleId: string, severity: string) => ({ id: `${ruleId}${severity}${Math.random()}`, ruleId, severity }) as Task;
const lot = (quantity_on_hand: number) => ({ quantity_on_hand }) as Lot;
const dose = (notes: string | null) => ({ notes }) as Dose;

describe('the vaccination figures', () => {
  it('count the week\'s vaccination jobs, not the lot jobs', () => {
    const week = [job('VACCINATION_DUE', 'overdue'), job('VACCINATION_DOSE_DUE', 'overdue'), job('VACCINE_LOW_STOCK', 'overdue'),
      job('VACCINATION_DOSE_DUE', 'due')];
    const [overdue, due] = vaccineFigures(week, 20, [], [], 0);
    expect([overdue!.value, due!.value]).toEqual([2, 1]);
    expect([screenState(overdue!), screenState(due!)]).toEqual(['watch', 'watch']);
  });

  it.each([
    [[], 'no_data'],
    [[lot(50), lot(0)], 'ok'],
    [[lot(50), lot(3)], 'watch'],
    [[lot(2), lot(3), lot(40)], 'alarm'],
  ] as [Lot[], string][])('stock of %o is %s', (lots, state) => expect(screenState(vaccineFigures([], 5, lots, [], 1)[2]!)).toBe(state));

  it('finds reactions in any case, and has no sample without doses or vaccines', () => {
    const reactions = vaccineFigures([], 5, [], [dose('Local REACTION at site'), dose(null), dose('ok')], 1)[3]!;
    expect([reactions.value, reactions.n, screenState(reactions)]).toEqual([1, 3, 'watch']);
    expect(screenState(vaccineFigures([], 5, [], [], 0)[3]!)).toBe('no_data');
  });
});
