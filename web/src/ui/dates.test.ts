import { afterEach, describe, expect, it } from 'vitest';
import { setLocale } from '../i18n/locale';
import { formatClock, formatDay, formatMoment, formatMonth, monthName, weekdayName } from './dates';

afterEach(() => setLocale('en'));

describe('farm dates in both languages', () => {
  it.each([
    // iso, style, English, Urdu
    ['2026-12-16', {}, 'Wed 16 Dec', 'بدھ 16 دسمبر'],
    ['2026-12-16', { year: true }, 'Wed 16 Dec 2026', 'بدھ 16 دسمبر 2026'],
    ['2026-12-16', { weekday: false, year: true }, '16 Dec 2026', '16 دسمبر 2026'],
    ['2026-12-16', { long: true, year: true }, 'Wednesday 16 December 2026', 'بدھ 16 دسمبر 2026'],
    ['2025-06-30', {}, 'Mon 30 Jun', 'پیر 30 جون'],
    ['2024-02-29', { year: true }, 'Thu 29 Feb 2024', 'جمعرات 29 فروری 2024'],
    ['2027-01-03', {}, 'Sun 3 Jan', 'اتوار 3 جنوری'],
    ['2026-05-02', {}, 'Sat 2 May', 'ہفتہ 2 مئی'],
    ['2026-07-17T08:30:00Z', {}, 'Fri 17 Jul', 'جمعہ 17 جولائی'],
  ] as const)('%s %j', (iso, style, en, ur) => {
    setLocale('en');
    expect(formatDay(iso, style)).toBe(en);
    setLocale('ur');
    expect(formatDay(iso, style)).toBe(ur);
  });

  it('writes in the language asked for, whatever the page shows', () => {
    setLocale('en');
    expect(formatDay('2026-12-16', { lang: 'ur' })).toBe('بدھ 16 دسمبر');
    setLocale('ur');
    expect(formatDay('2026-12-16', { lang: 'en', year: true })).toBe('Wed 16 Dec 2026');
  });

  it.each(['', 'soon', '2026-02-31', '2026-13-01', '16/12/2026'])('gives %j back as it was when it is no day', (text) => {
    expect(formatDay(text)).toBe(text);
  });

  it('names every month and weekday apart in both languages', () => {
    for (const lang of ['en', 'ur'] as const) {
      const months = Array.from({ length: 12 }, (_, i) => monthName(i + 1, { lang }));
      const days = Array.from({ length: 7 }, (_, i) => weekdayName(i, { lang }));
      expect(new Set(months).size).toBe(12);
      expect(new Set(days).size).toBe(7);
      expect([...months, ...days].some((n) => n.startsWith('dates.'))).toBe(false);
    }
    expect(monthName(12, { lang: 'ur' })).toBe('دسمبر');
    expect(monthName(9, { lang: 'en', long: true })).toBe('September');
  });
});

describe('months and moments', () => {
  it.each([
    ['2026-12', 'Dec 2026', 'دسمبر 2026'],
    ['2027-01-15', 'Jan 2027', 'جنوری 2027'],
  ])('month of %s', (iso, en, ur) => {
    expect(formatMonth(iso, { lang: 'en' })).toBe(en);
    expect(formatMonth(iso, { lang: 'ur' })).toBe(ur);
  });

  it('writes a moment with its year and a two-digit clock', () => {
    expect(formatClock(2026, 12, 13, 7, 5, { lang: 'en' })).toBe('Sun 13 Dec 2026, 07:05');
    expect(formatClock(2026, 12, 13, 17, 27, { lang: 'ur' })).toBe('اتوار 13 دسمبر 2026، 17:27');
    expect(formatMoment(new Date(2026, 11, 13, 17, 27), { lang: 'en' })).toBe('Sun 13 Dec 2026, 17:27');
    expect(formatMoment(new Date('not a time'))).toBe('');
  });
});
