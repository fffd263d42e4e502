import { computed } from '@preact/signals';
import { atLeast } from '../shell/gate';
import { person } from '../ui/person';

// What the person using the page may do here. The routes check the same
// rights again; the screens only leave out what would be refused.
export const managesHerd = computed(() => atLeast(person.value.access.herd, 'manage'));
export const recordsHerd = computed(() => atLeast(person.value.access.herd, 'record'));
export const seesMoney = computed(() => person.value.access.money);

