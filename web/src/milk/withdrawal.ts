import { plainDate } from '../health/rules';
import type { Task } from '../health/tasksApi';

// Milk of an animal under a medicine's milk withdrawal must not be sold or
// drunk: the milk screen warns when such milk is entered.

// Animal id → the first date her milk is safe again (the latest when two
// medicines overlap).
export function milkWithdrawals(tasks: Task[]): Map<string, string> {
  const safe = new Map<string, string>();
  for (const t of tasks) {
    if (t.ruleId !== 'WITHDRAWAL_MILK' || !t.animalId || !t.dueDate) continue;
    const date = t.dueDate.slice(0, 10);
    const known = safe.get(t.animalId);
    if (!known || date > known) safe.set(t.animalId, date);
  }
  return safe;
}

// The warning for milk of `day`; none once that day is past her withdrawal.
export function withdrawalWarning(safe: Map<string, string>, animalId: string, day: string, zone: string): string | null {
  const until = safe.get(animalId);
  if (!until || day > until) return null;
  return `Do not sell or drink this milk until ${plainDate(until, zone)}.`;
}
