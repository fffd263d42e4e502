import { t } from '../i18n/locale';
import { formatDay } from '../ui/dates';

// Litres on screens: one decimal and " L".
export function litresText(n: number): string {
  return `${(Math.round(n * 10) / 10).toFixed(1)} L`;
}

// "Sun 5 Jan" for a farm date.
export function weekdayDate(day: string): string {
  return formatDay(day);
}

// "Today", else the short date.
export function dayLabel(day: string, today: string): string {
  return day === today ? t('milk.today') : weekdayDate(day);
}
