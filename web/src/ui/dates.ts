import { locale, tIn } from '../i18n/locale';
import type { Locale } from '../i18n/languages';

// Every date a person reads is written here, in the English or Urdu words
// the catalogues keep: "Wed 16 Dec" in English, "بدھ 16 دسمبر" in Urdu.
// The names come from the catalogues rather than the platform, so a
// browser without Urdu locale data still writes Urdu months, and the
// digits stay Latin as on the rest of the screens.
//
// Farm dates ("2026-12-16") are calendar days: read in UTC so the PC's
// own zone never moves them by a day.

export interface DayStyle {
  // The weekday in front: on unless asked off.
  weekday?: boolean;
  // The year at the end: statements, year closing, crop plans.
  year?: boolean;
  // Whole names ("Wednesday 16 December 2026"), as on Home's heading.
  long?: boolean;
  // A language other than the page's (the finance screens' own).
  lang?: Locale;
}

const FARM_DAY = /^(\d{4})-(\d{2})-(\d{2})/;

interface Day {
  y: number;
  m: number; // 1-12
  d: number;
  wd: number; // 0 is Sunday
}

function readDay(iso: string): Day | null {
  const found = FARM_DAY.exec(iso);
  if (!found) return null;
  const [y, m, d] = found.slice(1).map(Number) as [number, number, number];
  const at = new Date(Date.UTC(y, m - 1, d));
  // "2026-02-31" is not a day: shown as written rather than as 3 March.
  if (at.getUTCMonth() !== m - 1 || at.getUTCDate() !== d) return null;
  return { y, m, d, wd: at.getUTCDay() };
}

export function monthName(month: number, style: { long?: boolean; lang?: Locale } = {}): string {
  const lang = style.lang ?? locale.value;
  return tIn(lang, `dates.${style.long ? 'monthLong' : 'month'}.m${month}`);
}

export function weekdayName(weekday: number, style: { long?: boolean; lang?: Locale } = {}): string {
  const lang = style.lang ?? locale.value;
  return tIn(lang, `dates.${style.long ? 'weekdayLong' : 'weekday'}.d${weekday}`);
}

function write(day: Day, style: DayStyle): string {
  const lang = style.lang ?? locale.value;
  const names = { long: style.long, lang };
  const parts: string[] = [];
  if (style.weekday !== false) parts.push(weekdayName(day.wd, names));
  parts.push(String(day.d), monthName(day.m, names));
  if (style.year) parts.push(String(day.y));
  return parts.join(' ');
}

// A farm date ("2026-12-16") as a person reads it; a text that is no date
// comes back as it was.
export function formatDay(iso: string, style: DayStyle = {}): string {
  const day = readDay(iso);
  return day ? write(day, style) : iso;
}

// A month of a farm date ("2026-12" or "2026-12-16") as "Dec 2026".
export function formatMonth(iso: string, style: { long?: boolean; lang?: Locale } = {}): string {
  const day = readDay(iso.length === 7 ? `${iso}-01` : iso);
  return day ? `${monthName(day.m, style)} ${day.y}` : iso;
}

const two = (n: number) => String(n).padStart(2, '0');

// A moment in the PC's own time, with its year and time of day:
// "Sun 13 Dec 2026, 17:27".
export function formatMoment(at: Date, style: { lang?: Locale } = {}): string {
  if (Number.isNaN(at.getTime())) return '';
  return formatClock(at.getFullYear(), at.getMonth() + 1, at.getDate(), at.getHours(), at.getMinutes(), style);
}

// The same from its parts, for times written into names (a backup file's).
export function formatClock(y: number, m: number, d: number, hh: number, mm: number, style: { lang?: Locale } = {}): string {
  const iso = `${String(y).padStart(4, '0')}-${two(m)}-${two(d)}`;
  const lang = style.lang ?? locale.value;
  return tIn(lang, 'dates.clock', { day: formatDay(iso, { year: true, lang }), time: `${two(hh)}:${two(mm)}` });
}
