import { signal } from '@preact/signals';
import { useEffect } from 'preact/hooks';
import { readSetting } from '../shell/storage';

export const LOCK_MINUTES_KEY = 'velmora.desktop.lock-minutes';
const DEFAULT_MINUTES = 15;
const ACTIVITY = ['pointerdown', 'keydown', 'wheel', 'touchstart', 'pointermove'] as const;
// Input restarts the timer at most this often, so a moving pointer costs
// almost nothing.
const RESTART_EVERY_MS = 1000;

// A whole number from 1 to 240; anything else ("0", "241", "1.5", none)
// gives 15.
export function lockMinutes(raw: string | null): number {
  if (raw === null || !/^\d+$/.test(raw)) return DEFAULT_MINUTES;
  const n = Number(raw);
  return n >= 1 && n <= 240 ? n : DEFAULT_MINUTES;
}

// The minutes of the last idle lock, for the sign-in screen's notice; null
// when the last sign-out was not a lock. A sign-in clears it.
export const lockedAfter = signal<number | null>(null);

export interface IdleLockOptions {
  minutes: number;
  onLock: () => void;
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
    if (now() - lastRestart >= RESTART_EVERY_MS) arm();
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
    const minutes = lockMinutes(readSetting(LOCK_MINUTES_KEY));
    return startIdleLock({
      minutes,
      onLock: () => {
        lockedAfter.value = minutes;
        void signOut();
      },
    });
  }, [active]);
}
