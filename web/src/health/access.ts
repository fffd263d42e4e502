import { computed } from '@preact/signals';
import { atLeast } from '../shell/gate';
import { person } from '../ui/person';
import { farm } from '../shell/startup';

// What the person may do on the health screens; the routes check again.
export const seesHealth = computed(() => atLeast(person.value.access.health, 'view'));
export const recordsHealth = computed(() => atLeast(person.value.access.health, 'record'));
export const managesHealth = computed(() => atLeast(person.value.access.health, 'manage'));
export const seesMoney = computed(() => person.value.access.money);
export const farmZone = computed(() => farm.value?.timezone ?? 'UTC');

