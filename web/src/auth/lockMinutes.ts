import { readSetting } from '../shell/storage';

// The idle lock's minutes, kept in the page's own storage. The core is told
// them at sign-in, so it ends an idle session as the page's lock would.
export const LOCK_MINUTES_KEY = 'velmora.desktop.lock-minutes';
const DEFAULT_MINUTES = 15;

// A whole number from 1 to 240; anything else ("0", "241", "1.5", none)
// gives 15.
export function lockMinutes(raw: string | null): number {
  if (raw === null || !/^\d+$/.test(raw)) return DEFAULT_MINUTES;
  const n = Number(raw);
  return n >= 1 && n <= 240 ? n : DEFAULT_MINUTES;
}

export const currentLockMinutes = (): number => lockMinutes(readSetting(LOCK_MINUTES_KEY));
