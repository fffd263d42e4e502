import { computed } from '@preact/signals';
import { atLeast } from '../shell/gate';
import { person } from '../shell/layout';
import { farm } from '../shell/startup';
import { farmToday } from './rules';

// What the person using the page may do here. The routes check the same
// rights again; the screens only leave out what would be refused.
export const managesHerd = computed(() => atLeast(person.value.access.herd, 'manage'));
export const recordsHerd = computed(() => atLeast(person.value.access.herd, 'record'));
export const seesMoney = computed(() => person.value.access.money);

export function today(): string {
  return farmToday(farm.value?.timezone);
}
