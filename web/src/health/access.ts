import { computed } from '@preact/signals';
import { atLeast } from '../shell/gate';
import { person } from '../shell/layout';
import { farm } from '../shell/startup';
import { farmToday } from '../herd/rules';

// What the person may do on the health screens; the routes check again.
export const seesHealth = computed(() => atLeast(person.value.access.health, 'view'));
export const recordsHealth = computed(() => atLeast(person.value.access.health, 'record'));
export const managesHealth = computed(() => atLeast(person.value.access.health, 'manage'));
export const seesMoney = computed(() => person.value.access.money);
export const farmZone = computed(() => farm.value?.timezone ?? 'UTC');

export function today(): string {
  return farmToday(farm.value?.timezone);
}
