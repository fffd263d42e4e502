import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Field, Note, type NoteText } from '../ui/Field';
import type { Listing, Said } from './Backups';
import { setBackupHour, type BackupsState } from './backupsApi';
import { backupNameDate, hourText, sizeText } from './format';
import { TaskProgress, type Task } from './TaskProgress';

const HOURS = Array.from({ length: 24 }, (_, h) => h);

function shown(listing: Listing): BackupsState | null {
  if (listing.state === 'listed') return listing.list;
  return listing.state === 'looking' ? listing.last : null;
}

function Newest({ listing }: { listing: Listing }) {
  if (listing.state === 'looking') return <p class="muted">{t('backups.evening.looking')}</p>;
  if (listing.state === 'failed') return null;
  const newest = listing.list.backups[0];
  if (!newest) return <p class="muted">{t('backups.evening.none')}</p>;
  return <p>{t('backups.evening.newest', { date: backupNameDate(newest.name) ?? newest.name, size: sizeText(newest.size) })}</p>;
}

function HourChoice({ hour, disabled }: { hour: number; disabled: boolean }) {
  const [chosen, setChosen] = useState(hour);
  const [note, setNote] = useState<NoteText>(null);
  const [saving, setSaving] = useState(false);
  useEffect(() => setChosen(hour), [hour]);
  const choose = async (h: number) => {
    setChosen(h);
    setNote(null);
    if (!Number.isInteger(h) || h < 0 || h > 23) {
      setNote({ ok: false, text: t('backups.evening.hourRefused') });
      return;
    }
    setSaving(true);
    try {
      const saved = await setBackupHour(h);
      setChosen(saved.hour);
      setNote({ ok: true, text: t('backups.evening.hourSaved', { time: hourText(saved.hour) }) });
    } catch (e) {
      setNote({ ok: false, text: e instanceof Error ? e.message : String(e) });
    } finally {
      setSaving(false);
    }
  };
  return (
    <>
      <Field label={t('backups.evening.hour')}>
        <select name="hour" value={String(chosen)} disabled={disabled || saving} onChange={(e) => void choose(Number(e.currentTarget.value))}>
          {HOURS.map((h) => (
            <option key={h} value={String(h)}>
              {hourText(h)}
            </option>
          ))}
        </select>
      </Field>
      <Note note={note} />
    </>
  );
}

export function EveningCard({ listing, busy, said, onBackUp }: { listing: Listing; busy: Task | null; said: Said; onBackUp: () => void }) {
  const state = shown(listing);
  const linked = state?.linked ?? false;
  const last = state?.last ?? null;
  return (
    <Card title={t('backups.evening.title')}>
      <p class="muted">{linked ? t('backups.evening.linked') : t('backups.evening.text')}</p>
      {state && <HourChoice hour={state.hour} disabled={linked} />}
      <div class="actions">
        <button type="button" class="primary" disabled={linked || busy !== null} aria-busy={busy === 'backup'} onClick={onBackUp}>
          {t('backups.evening.backUpNow')}
        </button>
      </div>
      <TaskProgress task={busy === 'backup' ? 'backup' : null} />
      <Note note={said} />
      <Newest listing={listing} />
      {last && 'failed' in last && <p class="error">{t('backups.evening.lastFailed', { message: last.failed })}</p>}
    </Card>
  );
}
