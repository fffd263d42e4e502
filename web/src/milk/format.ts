import { t } from '../i18n/locale';

// Litres on screens: one decimal and " L".
export function litresText(n: number): string {
  return `${(Math.round(n * 10) / 10).toFixed(1)} L`;
}

// "Sun 5 Jan" for a farm date.
export function weekdayDate(day: string): string {
  const d = new Date(`${day}T12:00:00Z`);
  const weekday = new Intl.DateTimeFormat('en-GB', { weekday: 'short', timeZone: 'UTC' }).format(d);
  const dayMonth = new Intl.DateTimeFormat('en-GB', { day: 'numeric', month: 'short', timeZone: 'UTC' }).format(d);
  return `${weekday} ${dayMonth}`;
}

// "Today", else the short date.
export function dayLabel(day: string, today: string): string {
  return day === today ? t('milk.today') : weekdayDate(day);
}
