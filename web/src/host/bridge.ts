import { t } from '../i18n/locale';
// The desktop host puts `__HOST_BRIDGE__` on the window before this script
// runs; an ordinary browser does not. Its presence alone decides whether the
// page runs in the installed program.

export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __HOST_BRIDGE__?: HostBridge;
  }
}

export function hostBridge(): HostBridge | null {
  return typeof window !== 'undefined' && window.__HOST_BRIDGE__ ? window.__HOST_BRIDGE__ : null;
}

export function isDesktop(): boolean {
  return hostBridge() !== null;
}

// Thrown by every command call with the one text to show the person.
export class HostError extends Error {
  override name = 'HostError';
}

export const backupsNeedApp = (): string => t('host.backupsNeedApp');
export const filesNeedApp = (): string => t('host.filesNeedApp');

const BACKUP_COMMANDS = new Set([
  'backup_write',
  'backup_list',
  'backup_read',
  'backup_delete',
  'backup_drives',
  'backup_copy',
]);
const FILE_COMMANDS = new Set(['report_write', 'export_write']);

export interface AppInfo {
  version: string;
  identifier: string;
  os: string;
  arch: string;
}

function previewAppInfo(): AppInfo {
  const platform = typeof navigator !== 'undefined' ? navigator.platform : '';
  return { version: 'browser preview', identifier: '', os: platform || 'browser', arch: 'n/a' };
}

// Browser preview: the commands are answered here, without a host.
function previewAnswer(name: string): unknown {
  if (name === 'app_info') return previewAppInfo();
  if (BACKUP_COMMANDS.has(name)) throw new HostError(backupsNeedApp());
  if (FILE_COMMANDS.has(name)) throw new HostError(filesNeedApp());
  throw new HostError(t('host.commandNeedsApp', { name }));
}

// The one routine through which every native command goes. A refusal that is
// a text is shown as it is; else the error's own message; else the caller's
// fallback sentence.
export async function invoke<T>(name: string, args: Record<string, unknown> = {}, fallback = t('host.commandFailed')): Promise<T> {
  const bridge = hostBridge();
  try {
    if (!bridge) return previewAnswer(name) as T;
    return (await bridge.invoke(name, args)) as T;
  } catch (e) {
    if (e instanceof HostError) throw e;
    if (typeof e === 'string' && e) throw new HostError(e);
    if (e instanceof Error && e.message) throw new HostError(e.message);
    throw new HostError(fallback);
  }
}

export async function appInfo(): Promise<AppInfo> {
  try {
    const info = await invoke<Partial<AppInfo>>('app_info');
    return {
      version: String(info?.version ?? 'unknown'),
      identifier: String(info?.identifier ?? ''),
      os: String(info?.os ?? 'unknown'),
      arch: String(info?.arch ?? 'unknown'),
    };
  } catch {
    return { version: 'unknown', identifier: '', os: 'unknown', arch: 'unknown' };
  }
}
