import { formatDay } from '../ui/dates';
import { financeLang } from './financeLang';

// Dates on the finance screens: "Mon 30 Jun", with the year in statements
// and the year-closing texts ("Mon 30 Jun 2025"), in the finance screens'
// own language. Dates are calendar days, so they are read and shown in UTC
// and never shift with the PC's zone.

function parts(iso: string): Date {
  const [y = 1970, m = 1, d = 1] = iso.split('-').map(Number);
  return new Date(Date.UTC(y, m - 1, d));
}

export function bookDate(iso: string, withYear = false): string {
  return formatDay(iso, { year: withYear, lang: financeLang.value });
}

function iso(d: Date): string {
  return d.toISOString().slice(0, 10);
}

// The last day of the month before `today`: the default "Close up to".
export function endOfLastMonth(today: string): string {
  const d = parts(today);
  return iso(new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), 0)));
}

// The day before a date: the end of the year before the one from `from`.
export function dayBefore(date: string): string {
  const d = parts(date);
  return iso(new Date(d.getTime() - 86_400_000));
}

export function rupees(n: number): string {
  return `Rs ${Math.round(n).toLocaleString('en-PK')}`;
}
