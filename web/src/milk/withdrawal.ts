import { plainDate } from '../health/rules';
import type { MilkWithdrawal } from './milkApi';

// Milk of an animal under a medicine's milk withdrawal must not be sold or
// drunk: the milk screen warns when such milk is entered.

// Animal id → the date of her first safe milking (the latest when the day
// read names her twice). The milk day read carries them for everyone who
// enters milk, whether or not they see the health records.
export function milkWithdrawals(list: MilkWithdrawal[]): Map<string, string> {
  const safe = new Map<string, string>();
  for (const w of list) {
    const known = safe.get(w.animal_id);
    if (!known || w.until > known) safe.set(w.animal_id, w.until);
  }
  return safe;
}

// The warning for milk of `day`; none once that day is past her withdrawal.
export function withdrawalWarning(safe: Map<string, string>, animalId: string, day: string, zone: string): string | null {
  const until = safe.get(animalId);
  if (!until || day > until) return null;
  return `Do not sell or drink this milk until ${plainDate(until, zone)}.`;
}
