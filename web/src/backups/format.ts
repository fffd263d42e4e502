import { formatClock } from '../ui/dates';
import type { Progress } from './backupsApi';

const NAME = /^velmora-backup-(\d{4})-(\d{2})-(\d{2})-(\d{2})(\d{2})(?:-\d{1,2})?\.json\.gz$/;
const two = (n: number) => String(n).padStart(2, '0');

// "Sun 13 Dec 2026, 17:27": the British order, the time with two digits each.
const dateText = formatClock;

// A backup's name holds the PC's local time it was made at: shown as written,
// whatever zone the page itself runs in. Null when the name is not dated.
export function backupNameDate(name: string): string | null {
  const m = NAME.exec(name);
  if (!m) return null;
  const [y, mo, d, hh, mm] = m.slice(1).map(Number) as [number, number, number, number, number];
  return dateText(y, mo, d, hh, mm);
}

// A moment (ISO 8601) in the page's own local time.
export function momentText(iso: string): string {
  const at = new Date(iso);
  if (Number.isNaN(at.getTime())) return iso;
  return dateText(at.getFullYear(), at.getMonth() + 1, at.getDate(), at.getHours(), at.getMinutes());
}

// From 1 MiB on, megabytes with one decimal; below, whole kilobytes, at least 1.
export function sizeText(bytes: number): string {
  if (bytes >= 1_048_576) return `${(bytes / 1_048_576).toFixed(1)} MB`;
  return `${Math.max(1, Math.round(bytes / 1024))} KB`;
}

export function hourText(hour: number): string {
  return `${two(hour)}:00`;
}

export function thousands(n: number): string {
  return new Intl.NumberFormat('en-GB', { maximumFractionDigits: 0 }).format(n);
}

// The catalogue key (and its values) that says what a long task is doing.
// `started` is what the screen asked for, until the core's first report.
export function progressKey(p: Progress | null, started: 'backup' | 'restore' | 'copy'): { key: string; args: Record<string, number> } {
  const task = p?.task ?? started;
  const counted = p?.task && p.total ? { done: p.done ?? 0, total: p.total } : null;
  if (task === 'copy') return { key: 'backups.progress.copying', args: {} };
  if (task === 'backup') {
    if (p?.step === 'saving') return { key: 'backups.progress.saving', args: {} };
    return counted ? { key: 'backups.progress.backupTables', args: counted } : { key: 'backups.progress.backup', args: {} };
  }
  if (p?.step === 'writing' && counted) return { key: 'backups.progress.restoreTables', args: counted };
  // Reading is counted in parts of the file: the bar fills, the words stay.
  return { key: 'backups.progress.reading', args: p?.step === 'reading' && counted ? counted : {} };
}
