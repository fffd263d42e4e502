import { describe, expect, it } from 'vitest';
import { changed, eatenPerAnimal, isWholeFromOne, linesToSend, plannedFor, total } from './rules';

const rows = [
  { feed_key: 'maize_silage', per_head: 28, kg: 1153.6 },
  { feed_key: 'maize_grain', per_head: 2.5, kg: 103 },
];

describe('TMR feeding rules', () => {
  it('rescales the batch to the head that ate', () => {
    expect(plannedFor(rows, 38, 40)).toEqual([1095.92, 97.85]);
    expect(total([1153.6, 103])).toBe(1256.6);
  });

  it('counts a change above 0.05 kg only', () => {
    expect(changed([1153.64, 103], [1153.6, 103])).toBe(false);
    expect(changed([1153.66, 103], [1153.6, 103])).toBe(true);
  });

  it('sends lines only when something changed', () => {
    expect(linesToSend(rows, [1153.6, 103], [1153.6, 103], false)).toBeUndefined();
    expect(linesToSend(rows, [1153.6, 103], [1153.6, 103], true)).toHaveLength(2);
    expect(linesToSend(rows, [1100, 103], [1153.6, 103], false)?.[0]).toEqual({ feed_key: 'maize_silage', kg: 1100 });
  });

  it('works out what each animal ate', () => {
    expect(eatenPerAnimal(1258, 58, 40)).toBe(30);
    expect(eatenPerAnimal(0, 0, 40)).toBeNull();
    expect(isWholeFromOne('38')).toBe(true);
    expect(isWholeFromOne('2.5')).toBe(false);
    expect(isWholeFromOne('0')).toBe(false);
  });
});
