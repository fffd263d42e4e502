import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { ErrorText, Field } from '../ui/Field';
import { listBackups, previewBackup, restoreBackup, type BackupEntry, type BackupSource, type Preview } from '../backups/backupsApi';
import { backupNameDate, momentText, sizeText, thousands } from '../backups/format';
import { TaskProgress } from '../backups/TaskProgress';
import '../backups/backups.css';

const SHOWN = 5;
const errorText = (e: unknown) => (e instanceof Error ? e.message : String(e));

type Chosen =
  | { state: 'none' }
  | { state: 'reading' }
  | { state: 'refused'; message: string }
  | { state: 'good'; source: BackupSource; preview: Preview };

function PreviewBox({ preview }: { preview: Preview }) {
  return (
    <div class="backup-preview">
      <h3>{preview.farm.name || t('setup.restore.farm')}</h3>
      <p>{t('setup.restore.made', { date: momentText(preview.made_at), version: preview.app_version })}</p>
      <p>{t('setup.restore.records', { total: thousands(preview.total) })}</p>
      <p>{preview.logins > 0 ? t('setup.restore.logins', { n: preview.logins }) : t('setup.restore.noLogins')}</p>
    </div>
  );
}

function BackupChoices({ backups, disabled, onUse }: { backups: BackupEntry[]; disabled: boolean; onUse: (name: string) => void }) {
  return (
    <>
      <h3>{t('setup.restore.onThisComputer')}</h3>
      <ul class="backup-choices">
        {backups.slice(0, SHOWN).map((b) => (
          <li key={b.name}>
            <span>
              {backupNameDate(b.name) ?? b.name} ({sizeText(b.size)})
            </span>
            <button type="button" disabled={disabled} onClick={() => onUse(b.name)} aria-label={`${t('setup.restore.use')}: ${b.name}`}>
              {t('setup.restore.use')}
            </button>
          </li>
        ))}
      </ul>
    </>
  );
}

// Put a farm back from a backup: one from the backups folder or a chosen
// file, checked and previewed by the core before anything is written.
export function RestoreCard({ onRestored }: { onRestored: () => void }) {
  const [backups, setBackups] = useState<BackupEntry[]>([]);
  const [chosen, setChosen] = useState<Chosen>({ state: 'none' });
  const [restoring, setRestoring] = useState(false);
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    // Without a backups folder the file choice alone is offered.
    listBackups().then(
      (s) => setBackups(s.backups),
      () => setBackups([]),
    );
  }, []);

  const read = async (source: BackupSource) => {
    setError(null);
    setChosen({ state: 'reading' });
    try {
      setChosen({ state: 'good', source, preview: await previewBackup(source) });
    } catch (e) {
      setChosen({ state: 'refused', message: errorText(e) });
    }
  };

  const restore = async () => {
    if (chosen.state !== 'good' || restoring) return;
    setRestoring(true);
    setError(null);
    try {
      await restoreBackup(chosen.source);
      onRestored();
    } catch (e) {
      setError(errorText(e));
      setRestoring(false);
    }
  };

  const busy = restoring || chosen.state === 'reading';
  return (
    <section class="card setup-card restore-card">
      <h2 class="card-title">{t('setup.restore.title')}</h2>
      <p class="muted">{t('setup.restore.text')}</p>
      {backups.length > 0 && <BackupChoices backups={backups} disabled={busy} onUse={(name) => void read({ name })} />}
      <Field label={t(backups.length > 0 ? 'setup.restore.orChoose' : 'setup.restore.choose')} hint={t('setup.restore.hint')}>
        <input
          type="file"
          name="backupFile"
          accept=".gz"
          disabled={busy}
          onChange={(e) => {
            const file = e.currentTarget.files?.[0];
            if (file) void read({ file });
          }}
        />
      </Field>
      {chosen.state === 'reading' && (
        <p class="muted" role="status">
          {t('setup.restore.reading')}
        </p>
      )}
      {chosen.state === 'refused' && <ErrorText text={chosen.message} />}
      {chosen.state === 'good' && <PreviewBox preview={chosen.preview} />}
      <TaskProgress task={restoring || chosen.state === 'reading' ? 'restore' : null} />
      <ErrorText text={error} />
      <div class="actions">
        <button type="button" class="primary" disabled={chosen.state !== 'good' || restoring} onClick={() => void restore()}>
          {t('setup.restore.restore')}
        </button>
      </div>
    </section>
  );
}
