import { describe, expect, it } from 'vitest';
import { lockMinutes, startIdleLock } from './idleLock';

describe('lockMinutes', () => {
  it.each([
    ['0', 15],
    ['241', 15],
    ['1.5', 15],
    [null, 15],
    ['', 15],
    ['abc', 15],
    ['1', 1],
    ['240', 240],
    ['30', 30],
  ])('%s gives %i', (raw, want) => expect(lockMinutes(raw)).toBe(want));
});

// A hand-driven clock and timer list: the lock's time is what we say it is.
function fakeTime() {
  let now = 0;
  let timers: { at: number; fn: () => void; id: number }[] = [];
  let next = 1;
  return {
    now: () => now,
    setTimer: (fn: () => void, ms: number) => {
      const id = next++;
      timers.push({ at: now + ms, fn, id });
      return id;
    },
    clearTimer: (id: unknown) => {
      timers = timers.filter((t) => t.id !== id);
    },
    advance(ms: number) {
      now += ms;
      const due = timers.filter((t) => t.at <= now);
      timers = timers.filter((t) => t.at > now);
      due.forEach((t) => t.fn());
    },
  };
}

describe('startIdleLock', () => {
  it('fires after the minutes without input, and input restarts it', () => {
    const time = fakeTime();
    const target = new EventTarget();
    let locked = 0;
    startIdleLock({ minutes: 2, onLock: () => locked++, target: target as unknown as Window, ...time });
    time.advance(119_000);
    target.dispatchEvent(new Event('keydown'));
    time.advance(119_000);
    expect(locked).toBe(0);
    time.advance(1_000);
    expect(locked).toBe(1);
  });

  it('restarts at most once a second and stops when asked', () => {
    const time = fakeTime();
    const target = new EventTarget();
    let locked = 0;
    const stop = startIdleLock({ minutes: 1, onLock: () => locked++, target: target as unknown as Window, ...time });
    time.advance(500);
    target.dispatchEvent(new Event('pointermove')); // within a second of the start: ignored
    time.advance(59_500);
    expect(locked).toBe(1);
    const stop2 = startIdleLock({ minutes: 1, onLock: () => locked++, target: target as unknown as Window, ...time });
    stop2();
    time.advance(120_000);
    expect(locked).toBe(1);
    stop();
  });

  it('tells the core of input at most every half minute', () => {
    const time = fakeTime();
    const target = new EventTarget();
    let reports = 0;
    startIdleLock({ minutes: 15, onLock: () => undefined, onActive: () => reports++, target: target as unknown as Window, ...time });
    time.advance(20_000);
    target.dispatchEvent(new Event('keydown')); // the start was a report already
    expect(reports).toBe(0);
    time.advance(10_000);
    target.dispatchEvent(new Event('keydown'));
    expect(reports).toBe(1);
    for (let i = 0; i < 29; i++) {
      time.advance(1_000);
      target.dispatchEvent(new Event('pointermove'));
    }
    expect(reports).toBe(1);
    time.advance(1_000);
    target.dispatchEvent(new Event('wheel'));
    expect(reports).toBe(2);
    time.advance(10 * 60_000); // no input, no report
    expect(reports).toBe(2);
  });
});
