import { has, t } from '../i18n/locale';
import { formatDay, monthName } from '../ui/dates';
import type { CropInfo, SowingStatus } from './cropsApi';

// Names shown on the crop screens.

// The catalogue's own name for a crop the core knows, else the core's name.
export function cropName(catalogue: CropInfo[], key: string): string {
  return has(`crops.crop.${key}`) ? t(`crops.crop.${key}`) : (catalogue.find((c) => c.key === key)?.name ?? key);
}

export function statusText(status: SowingStatus | string): string {
  return t(`crops.status.${status}`);
}

export function categoryText(category: string, short = false): string {
  return t(`crops.category.${category}${short ? 'Short' : ''}`);
}

export function kindText(kind: string): string {
  return kind === 'cut' ? t('crops.kind.cut') : categoryText(kind);
}

// A unit of the crop forms in the language shown ("acre", "ایکڑ").
export function unitText(unit: string): string {
  return has(`crops.unit.${unit}`) ? t(`crops.unit.${unit}`) : unit;
}

export function monthShort(m: number): string {
  return monthName(m);
}

export function dayText(date: string | null): string {
  if (!date) return '—';
  return formatDay(date, { weekday: false, year: true });
}

export function lateText(late: number): string {
  if (late > 0) return t('crops.todo.late', { n: late });
  if (late === 0) return t('crops.todo.today');
  return t('crops.todo.ahead', { n: -late });
}
