import { ApiError, activity, api, noAnswer } from '../api/client';

// The export routes of the core. Both exports are written by the core into
// Documents, in Velmora exports; the download also answers the ZIP's bytes.

export interface TableCount {
  table: string;
  file: string;
  always: boolean;
  count: number;
}

export interface RecordCounts {
  tables: TableCount[];
  total: number;
  money: boolean;
}

export interface ExportedRecords {
  path: string;
  folder: string;
  files: string[];
  tables: TableCount[];
  total: number;
}

export interface Progress {
  task: string | null;
  step?: string;
  done?: number;
  total?: number;
}

export const countRecords = () => api.get<RecordCounts>('/api/export/records');
export const exportRecords = () => api.post<ExportedRecords>('/api/export/records');
// Long work of the core (backups and exports) reports here while it runs.
export const workProgress = () => api.get<Progress>('/api/app/backups/progress');

export interface FarmData {
  bytes: Blob;
  name: string | null; // from the answer's headers; null when missing
  rows: number;
  saved: string | null; // where the core kept a copy
  saveFailed: string | null; // why it could not
}

const decoded = (value: string | null): string | null => {
  if (value === null) return null;
  try {
    return decodeURIComponent(value);
  } catch {
    return value;
  }
};

// The ZIP comes as bytes, not JSON: its facts are in the headers.
export async function downloadFarmData(): Promise<FarmData> {
  activity.running++;
  try {
    let res: Response;
    try {
      res = await fetch('/api/farm/export', {
        method: 'POST',
        headers: { Accept: 'application/zip, application/json' },
        credentials: 'same-origin',
      });
    } catch {
      throw new ApiError(noAnswer(), 0, 'network', false);
    }
    if (!res.ok) {
      let error: unknown = null;
      try {
        error = await res.json();
      } catch {
        // No readable refusal: the screen says the status.
      }
      const b = error && typeof error === 'object' ? (error as Record<string, unknown>) : {};
      const text = typeof b.error === 'string' && b.error.trim() !== '' ? b.error : '';
      throw new ApiError(text, res.status, typeof b.code === 'string' ? b.code : null, text !== '');
    }
    const h = res.headers;
    return {
      bytes: await res.blob(),
      name: h.get('X-Export-File'),
      rows: Number(h.get('X-Export-Rows') ?? 0) || 0,
      saved: decoded(h.get('X-Export-Saved')),
      saveFailed: decoded(h.get('X-Export-Save-Failed')),
    };
  } finally {
    activity.running--;
    activity.lastEndedAt = Date.now();
  }
}
