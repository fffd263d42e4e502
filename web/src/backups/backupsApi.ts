import { api, postBytes } from '../api/client';

// The start-up routes of backups; the core does the file work through the
// PC's own folders, so the same calls serve the window and `velmora serve`.

export interface BackupEntry {
  name: string;
  size: number;
  date: string; // the moment the name stands for, ISO 8601
}

export interface MadeBackup {
  name: string;
  path: string;
  size: number;
  records: number;
  pruned: string[];
}

export interface BackupsState {
  backups: BackupEntry[]; // newest first
  hour: number;
  linked: boolean;
  // The last evening backup that was made or tried; null before any.
  last: { made: MadeBackup } | { failed: string } | null;
}

export interface Drive {
  path: string;
  label: string;
}

export interface Preview {
  farm: { id: string; name: string };
  made_at: string;
  app_version: string;
  total: number;
  logins: number;
}

export interface Restored {
  farm: { farmId: string; name: string };
  total: number;
  loginsExist: boolean;
}

export type TaskStep = 'reading' | 'writing' | 'saving' | 'copying';

export interface Progress {
  task: 'backup' | 'restore' | 'copy' | null;
  step?: TaskStep;
  done?: number;
  total?: number;
}

// Which backup to read: one from the backups folder, or a chosen file.
export type BackupSource = { name: string } | { file: Blob };

const BASE = '/api/app/backups';

export const listBackups = () => api.get<BackupsState>(BASE);
export const backUpNow = () => api.post<MadeBackup>(BASE);
export const setBackupHour = (hour: number) => api.post<{ hour: number }>(`${BASE}/hour`, { hour });
export const listDrives = () => api.get<Drive[]>(`${BASE}/drives`);
export const copyBackup = (name: string, drive: string) => api.post<{ path: string }>(`${BASE}/copy`, { name, drive });
export const backupProgress = () => api.get<Progress>(`${BASE}/progress`);

function sendSource<T>(path: string, source: BackupSource): Promise<T> {
  return 'file' in source ? postBytes<T>(path, source.file, 'application/gzip') : api.post<T>(path, { name: source.name });
}

export const previewBackup = (source: BackupSource) => sendSource<Preview>(`${BASE}/preview`, source);
export const restoreBackup = (source: BackupSource) => sendSource<Restored>(`${BASE}/restore`, source);
