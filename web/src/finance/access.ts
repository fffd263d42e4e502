import { computed } from '@preact/signals';
import { atLeast } from '../shell/gate';
import { person } from '../ui/person';

// What the person using the page may do on the finance screens. The routes
// check the same rights again; the screens only leave out what would be
// refused.
export const recordsMoney = computed(() => atLeast(person.value.access.finance, 'record'));
export const undoesEntries = computed(() => atLeast(person.value.access.finance, 'manage'));
