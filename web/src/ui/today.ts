import { farm } from '../shell/startup';
import { farmToday } from './farmToday';

// Today in the farm's own time zone: the day a new record is dated by.
export function today(): string {
  return farmToday(farm.value?.timezone);
}
