import { catalogued, marksOf, type Figure } from './figures';
import type { Dose, Lot } from './healthApi';
import type { Task } from './tasksApi';

// The Vaccination screen's four figures: the week's vaccination jobs that
// are overdue and due, the lots in stock, and the doses that noted a reaction.
export function vaccineFigures(week: Task[], animals: number, lots: Lot[], doses: Dose[], templates: number): Figure[] {
  const jobs = (severity: string) => week.filter((t) => t.ruleId.startsWith('VACCINATION') && t.severity === severity).length;
  const low = lots.filter((l) => l.quantity_on_hand >= 1 && l.quantity_on_hand <= 5).length;
  const reactions = doses.filter((d) => (d.notes ?? '').toLowerCase().includes('reaction')).length;
  return [
    catalogued('vacc.overdue', { value: jobs('overdue'), n: animals, direction: 'lower_better', marks: marksOf(0, 3) }),
    catalogued('vacc.due_next_14d', { value: jobs('due'), n: animals, direction: 'lower_better', marks: marksOf(0, 5) }),
    // Stock is judged by how many lots run low, not by its value.
    catalogued('vacc.stock', {
      value: lots.filter((l) => l.quantity_on_hand > 0).length,
      n: lots.length,
      state: lots.length === 0 ? 'no_data' : low >= 2 ? 'alarm' : low === 1 ? 'watch' : 'ok',
    }),
    catalogued('vacc.reactions', {
      value: reactions,
      n: doses.length > 0 || templates > 0 ? doses.length : 0,
      direction: 'lower_better',
      marks: marksOf(0, 3),
    }),
  ];
}
