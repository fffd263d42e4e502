import { t } from '../i18n/locale';
import { plainDate } from '../health/rules';
import type { MilkWithdrawal } from './milkApi';
import type { Session } from './rules';

// Milk of an animal under a medicine's milk withdrawal must not be sold or
// drunk. The core says, for the chosen day, which milkings of which animals
// are withheld (the same reckoning as its "do not add to tank" warnings);
// the milk screen marks those animals before anything is typed.

export function milkWithdrawals(list: MilkWithdrawal[]): Map<string, MilkWithdrawal> {
  return new Map(list.map((w) => [w.animal_id, w]));
}

// The warning for her milk of the chosen day and milking; none when that
// milking is not withheld.
export function withdrawalWarning(held: Map<string, MilkWithdrawal>, animalId: string, session: Session, zone: string): string | null {
  const w = held.get(animalId);
  if (!w || !w.sessions.includes(session)) return null;
  return t('milk.record.withheld', { date: plainDate(w.until, zone), time: w.until_time });
}
