import { computed } from '@preact/signals';
import { OWNER, type Person } from '../shell/gate';
import { status } from '../shell/startup';

// The gate sees the signed-in person, or the owner when nobody signs in on
// this computer. A leaf module: every screen may read it without pulling
// in the shell's layout.
export const person = computed<Person>(() => status.value?.person ?? OWNER);
