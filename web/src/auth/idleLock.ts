import { signal } from '@preact/signals';
import { useEffect } from 'preact/hooks';
import { reportActivity } from '../api/app';
import { currentLockMinutes } from './lockMinutes';

export { LOCK_MINUTES_KEY, lockMinutes } from './lockMinutes';
const ACTIVITY = ['pointerdown', 'keydown', 'wheel', 'touchstart', 'pointermove'] as const;
// Input restarts the timer at most this often, so a moving pointer costs
// almost nothing.
const RESTART_EVERY_MS = 1000;
// Input is reported to the core at most this often; the core allows as much
// beyond the lock's minutes, so it never ends a session the page holds open.
export const REPORT_EVERY_MS = 30_000;

// The minutes of the last idle lock, for the sign-in screen's notice; null
// when the last sign-out was not a lock. A sign-in clears it.
export const lockedAfter = signal<number | null>(null);

export interface IdleLockOptions {
  minutes: number;
  onLock: () => void;
  // Told of input at most every REPORT_EVERY_MS (the core's own idle lock).
  onActive?: () => void;
  target?: Pick<Window, 'addEventListener' | 'removeEventListener'>;
  now?: () => number;
  setTimer?: (fn: () => void, ms: number) => unknown;
  clearTimer?: (handle: unknown) => void;
}

// Starts the timer; answers a function that stops it.
export function startIdleLock(o: IdleLockOptions): () => void {
  const target = o.target ?? window;
  const now = o.now ?? Date.now;
  const setTimer = o.setTimer ?? ((fn, ms) => setTimeout(fn, ms));
  const clearTimer = o.clearTimer ?? ((h) => clearTimeout(h as ReturnType<typeof setTimeout>));
  let handle: unknown = null;
  let lastRestart = -Infinity;
  // The sign-in itself was use, as the core counts it.
  let lastReport = now();
  const arm = () => {
    if (handle !== null) clearTimer(handle);
    lastRestart = now();
    handle = setTimer(() => {
      handle = null;
      stop();
      o.onLock();
    }, o.minutes * 60_000);
  };
  const onActivity = () => {
    const at = now();
    if (at - lastRestart >= RESTART_EVERY_MS) arm();
    if (o.onActive && at - lastReport >= REPORT_EVERY_MS) {
      lastReport = at;
      o.onActive();
    }
  };
  const stop = () => {
    if (handle !== null) clearTimer(handle);
    handle = null;
    for (const name of ACTIVITY) target.removeEventListener(name, onActivity);
  };
  for (const name of ACTIVITY) target.addEventListener(name, onActivity, { passive: true });
  arm();
  return stop;
}

// Runs the lock while `active` (the farm has logins and someone is signed
// in); on firing, `signOut` runs and the notice is set.
export function useIdleLock(active: boolean, signOut: () => Promise<void> | void): void {
  useEffect(() => {
    if (!active) return undefined;
    const minutes = currentLockMinutes();
    return startIdleLock({
      minutes,
      // A report that fails changes nothing here: the page's own lock still runs.
      onActive: () => void reportActivity().catch(() => undefined),
      onLock: () => {
        lockedAfter.value = minutes;
        void signOut();
      },
    });
  }, [active]);
}
