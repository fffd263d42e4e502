import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { PageHeader } from '../shell/Page';
import { backUpNow, copyBackup, listBackups, listDrives, type BackupsState, type Drive } from './backupsApi';
import { BackupList } from './BackupList';
import { EveningCard } from './EveningCard';
import type { Task } from './TaskProgress';
import { UsbCard } from './UsbCard';
import { thousands } from './format';
import './backups.css';

export type Listing = { state: 'looking'; last: BackupsState | null } | { state: 'failed'; message: string } | { state: 'listed'; list: BackupsState };
export type Said = { ok: boolean; text: string; detail?: string } | null;

const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));
// The core's own words when the database is closed; shown in the page's language.
const DB_NOT_OPEN = 'The database is not open.';

// A chosen drive that is still listed stays chosen; else the first.
export function keepChosen(drives: Drive[], chosen: string): string {
  return drives.some((d) => d.path === chosen) ? chosen : (drives[0]?.path ?? '');
}

export function Backups() {
  const [listing, setListing] = useState<Listing>({ state: 'looking', last: null });
  const [drives, setDrives] = useState<Drive[] | null>(null);
  const [drive, setDrive] = useState('');
  const [busy, setBusy] = useState<Task | null>(null);
  const [backupSaid, setBackupSaid] = useState<Said>(null);
  const [copySaid, setCopySaid] = useState<Said>(null);

  const list = async () => {
    setListing((l) => ({ state: 'looking', last: l.state === 'listed' ? l.list : l.state === 'looking' ? l.last : null }));
    try {
      setListing({ state: 'listed', list: await listBackups() });
    } catch (e) {
      setListing({ state: 'failed', message: errorText(e) });
    }
  };
  const lookForDrives = async () => {
    setDrives(null);
    try {
      const found = await listDrives();
      setDrives(found);
      setDrive((chosen) => keepChosen(found, chosen));
    } catch (e) {
      setDrives([]);
      setCopySaid({ ok: false, text: errorText(e) });
    }
  };
  useEffect(() => {
    void list();
    void lookForDrives();
  }, []);

  const backUp = async () => {
    if (busy) return;
    setBusy('backup');
    setBackupSaid(null);
    try {
      const made = await backUpNow();
      setBackupSaid({ ok: true, text: t('backups.evening.saved', { n: thousands(made.records) }) });
    } catch (e) {
      const message = errorText(e);
      setBackupSaid({ ok: false, text: message === DB_NOT_OPEN ? t('backups.dbNotOpen') : t('backups.evening.failed', { message }) });
    } finally {
      setBusy(null);
    }
    await list();
  };

  const copy = async (name: string) => {
    if (busy || !drive) return;
    setBusy('copy');
    setCopySaid(null);
    try {
      const { path } = await copyBackup(name, drive);
      setCopySaid({ ok: true, text: t('backups.usb.copiedShort'), detail: t('backups.usb.copied', { path }) });
    } catch (e) {
      setCopySaid({ ok: false, text: errorText(e) });
    } finally {
      setBusy(null);
    }
  };

  return (
    <div class="page backups">
      <PageHeader title={t('nav.backups')} description={t('backups.description')} />
      <div class="backup-cards">
        <EveningCard listing={listing} busy={busy} said={backupSaid} onBackUp={backUp} />
        <UsbCard drives={drives} drive={drive} busy={busy} said={copySaid} onDrive={setDrive} onLookAgain={lookForDrives} />
        <BackupList listing={listing} canCopy={drive !== '' && busy === null} onCopy={copy} />
      </div>
    </div>
  );
}
