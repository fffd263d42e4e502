import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Field, Note } from '../ui/Field';
import type { Said } from './Backups';
import type { Drive } from './backupsApi';
import { TaskProgress, type Task } from './TaskProgress';

interface Props {
  drives: Drive[] | null; // null while looking
  drive: string;
  busy: Task | null;
  said: Said;
  onDrive: (path: string) => void;
  onLookAgain: () => void;
}

export function UsbCard({ drives, drive, busy, said, onDrive, onLookAgain }: Props) {
  return (
    <Card title={t('backups.usb.title')}>
      <p class="muted">{t('backups.usb.text')}</p>
      {drives === null && <p class="muted">{t('backups.usb.looking')}</p>}
      {drives?.length === 0 && <p>{t('backups.usb.none')}</p>}
      {drives && drives.length > 0 && (
        <Field label={t('backups.usb.stick')}>
          <select name="drive" value={drive} disabled={busy === 'copy'} onChange={(e) => onDrive(e.currentTarget.value)}>
            {drives.map((d) => (
              <option key={d.path} value={d.path}>
                {d.label}
              </option>
            ))}
          </select>
        </Field>
      )}
      <div class="actions">
        <button type="button" disabled={drives === null || busy === 'copy'} onClick={onLookAgain}>
          {t('backups.usb.lookAgain')}
        </button>
      </div>
      <TaskProgress task={busy === 'copy' ? 'copy' : null} />
      {said?.detail && <p>{said.detail}</p>}
      <Note note={said} />
    </Card>
  );
}
