import { ApiError } from '../api/client';
import { t } from '../i18n/locale';
import type { FarmData, Progress, TableCount } from './exportApi';

export const FALLBACK_NAME = 'velmora-farm-data.zip';

export function thousands(n: number): string {
  return new Intl.NumberFormat('en-GB', { maximumFractionDigits: 0 }).format(n);
}

export type Said = { ok: boolean; text: string };

// What the Settings card says once the ZIP came back: where the core kept
// it (or why it could not), and in a browser that it downloaded too.
export function downloadSaid(d: FarmData, inBrowser: boolean): Said[] {
  const rows = thousands(d.rows);
  const said: Said[] = [];
  if (d.saved) said.push({ ok: true, text: t('export.farmData.saved', { path: d.saved, rows }) });
  if (d.saveFailed) said.push({ ok: false, text: t('export.farmData.saveFailed', { message: d.saveFailed }) });
  if (inBrowser) said.push({ ok: true, text: t('export.farmData.downloaded', { name: d.name ?? FALLBACK_NAME, rows }) });
  return said;
}

// The refusal's own words (only the owner may download), a network
// failure, or the status.
export function downloadFailure(e: unknown): string {
  if (e instanceof ApiError && e.status === 0) return t('export.farmData.network');
  if (e instanceof ApiError && e.fromServer) return e.message;
  return t('export.farmData.failed', { status: e instanceof ApiError ? e.status : 0 });
}

export function recordsFailure(e: unknown): string {
  const message = e instanceof ApiError && e.fromServer ? e.message : t('export.records.failedPlain');
  return t('export.records.failed', { message });
}

// A table that is not "always" and holds nothing is left out of the export.
export function leftOut(c: TableCount): boolean {
  return !c.always && c.count === 0;
}

export function titleOf(table: string): string {
  return t(`export.tables.${table}`);
}

// The catalogue key (and values) that says what a running export is doing.
export function progressSaid(p: Progress | null, started: 'records' | 'download'): { key: string; args: Record<string, number> } {
  if (p?.task === 'export' && p.step === 'writing' && p.total) {
    return { key: 'export.progress.writing', args: { done: p.done ?? 0, total: p.total } };
  }
  if (p?.task === 'export' && p.step === 'saving') return { key: 'export.progress.saving', args: {} };
  return { key: started === 'records' ? 'export.progress.reading' : 'export.progress.preparing', args: {} };
}
