import { describe, expect, it } from 'vitest';
import { bookDate, dayBefore, endOfLastMonth } from './bookDates';

describe('book dates', () => {
  it('shows weekday, day and month, with the year when asked', () => {
    expect(bookDate('2025-06-30')).toBe('Mon 30 Jun');
    expect(bookDate('2025-06-30', true)).toBe('Mon 30 Jun 2025');
  });
  it('proposes the last day of the previous month and the previous year end', () => {
    expect(endOfLastMonth('2025-12-13')).toBe('2025-11-30');
    expect(endOfLastMonth('2026-01-05')).toBe('2025-12-31');
    expect(endOfLastMonth('2024-03-31')).toBe('2024-02-29');
    expect(dayBefore('2025-07-01')).toBe('2025-06-30');
  });
});
