import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Note, type NoteText } from '../ui/Field';
import type { Animal } from '../herd/herdApi';
import { readPhoto, saveChecked, type ReadAnswer } from './milkApi';
import { scalePhoto } from './photo';
import { addDays, blocks, matchTag, readLitres, rowWarnings, SESSIONS, type MilkRecord, type ReviewRow, type Session, type Warning } from './rules';

const WARNING_KEY: Record<Warning, string> = {
  unclear: 'milk.photo.unclear',
  noAnimal: 'milk.photo.noAnimal',
  noLitres: 'milk.photo.noLitres',
  over60: 'milk.photo.over60',
  twice: 'milk.photo.twice',
  replaces: 'milk.photo.replaces',
  future: 'milk.photo.future',
};

function rowsOf(answer: ReadAnswer, animals: Animal[], day: string, session: Session): ReviewRow[] {
  return answer.lines.map((l, key) => ({
    key,
    written: l.tag,
    animalId: matchTag(l.tag, animals)?.id ?? '',
    litres: l.litres === null ? '' : String(l.litres),
    session: l.session ?? session,
    date: l.date ?? day,
    unclear: l.unclear,
    include: true,
  }));
}

// Read from a photo: the service reads each line, the person checks every
// row and ticks that they compared it with the register before saving.
export function PhotoRead({ animals, records, day, session, today, onSaved }: { animals: Animal[]; records: MilkRecord[]; day: string; session: Session; today: string; onSaved: () => void }) {
  const [reading, setReading] = useState(false);
  const [rows, setRows] = useState<ReviewRow[] | null>(null);
  const [truncated, setTruncated] = useState(false);
  const [checked, setChecked] = useState(false);
  const [note, setNote] = useState<NoteText>(null);
  const active = animals.filter((a) => a.status === 'active');

  const choose = async (file: File | undefined) => {
    if (!file) return;
    setReading(true);
    setNote(null);
    setRows(null);
    try {
      const answer = await readPhoto(await scalePhoto(file), 'register.jpg');
      setRows(rowsOf(answer, active, day, session));
      setTruncated(answer.truncated);
      setChecked(false);
      if (answer.lines.length === 0) setNote({ ok: false, text: t('milk.photo.none') });
    } catch (e) {
      setNote({ ok: false, text: messageOf(e, t('milk.photo.failed')) });
    } finally {
      setReading(false);
    }
  };

  const warnings = rows ? rowWarnings(rows, records, addDays(today, 0)) : new Map<number, Warning[]>();
  const toSave = (rows ?? []).filter((r) => r.include);
  const blocked = toSave.some((r) => (warnings.get(r.key) ?? []).some(blocks));
  const change = (key: number, patch: Partial<ReviewRow>) => setRows((rows ?? []).map((r) => (r.key === key ? { ...r, ...patch } : r)));

  const save = async () => {
    try {
      const answer = await saveChecked(
        toSave.map((r) => ({ animal_id: r.animalId, date: r.date, session: r.session, litres: (readLitres(r.litres) as { litres: number }).litres })),
      );
      const n = answer.added + answer.replaced;
      let text = t('milk.photo.saved', { count: n });
      if (answer.replaced > 0) text += ` ${t('milk.photo.replacedCount', { count: answer.replaced })}`;
      setNote({ ok: true, text });
      setRows(null);
      onSaved();
    } catch (e) {
      setNote({ ok: false, text: messageOf(e, t('milk.record.notSaved')) });
    }
  };

  return (
    <Card title={t('milk.photo.title')} description={t('milk.photo.hint')} class="milk-photo">
      <div class="milk-photo-buttons">
        <label class="button">
          {t('milk.photo.take')}
          <input type="file" accept="image/*" capture="environment" class="visually-hidden" disabled={reading}
            onChange={(e) => void choose(e.currentTarget.files?.[0])} />
        </label>
        <label class="button">
          {t('milk.photo.choose')}
          <input type="file" accept="image/jpeg,image/png,image/webp,image/gif" class="visually-hidden" disabled={reading}
            onChange={(e) => void choose(e.currentTarget.files?.[0])} />
        </label>
      </div>
      {reading && <p role="status">{t('milk.photo.reading')}</p>}
      {truncated && rows && <p class="warning">{t('milk.photo.truncated')}</p>}
      {rows && rows.length > 0 && (
        <>
          <div class="table-scroll">
            <table class="milk-review">
              <thead>
                <tr>
                  <th scope="col">{t('milk.photo.use')}</th>
                  <th scope="col">{t('milk.photo.readAs')}</th>
                  <th scope="col">{t('milk.photo.animal')}</th>
                  <th scope="col">{t('milk.photo.litres')}</th>
                  <th scope="col">{t('milk.record.milking')}</th>
                  <th scope="col">{t('milk.record.day')}</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((r) => (
                  <tr key={r.key} class={r.include ? '' : 'left-out'}>
                    <td><input type="checkbox" checked={r.include} aria-label={t('milk.photo.useLine', { tag: r.written })}
                      onChange={(e) => change(r.key, { include: e.currentTarget.checked })} /></td>
                    <td>{r.written}</td>
                    <td>
                      <select value={r.animalId} aria-label={t('milk.photo.animal')} onChange={(e) => change(r.key, { animalId: e.currentTarget.value })}>
                        <option value="">—</option>
                        {active.map((a) => <option key={a.id} value={a.id}>{a.tag_id}</option>)}
                      </select>
                      <ul class="milk-warnings">
                        {(warnings.get(r.key) ?? []).map((w) => <li key={w} class={blocks(w) ? 'error' : 'muted'}>{t(WARNING_KEY[w])}</li>)}
                      </ul>
                    </td>
                    <td><input inputMode="decimal" value={r.litres} aria-label={t('milk.photo.litres')} onInput={(e) => change(r.key, { litres: e.currentTarget.value })} /></td>
                    <td>
                      <select value={r.session} aria-label={t('milk.record.milking')} onChange={(e) => change(r.key, { session: e.currentTarget.value as Session })}>
                        {SESSIONS.map((s) => <option key={s} value={s}>{t(`milk.session.${s}`)}</option>)}
                      </select>
                    </td>
                    <td><input type="date" value={r.date} max={today} aria-label={t('milk.record.day')} onChange={(e) => change(r.key, { date: e.currentTarget.value })} /></td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <label class="milk-compared">
            <input type="checkbox" checked={checked} onChange={(e) => setChecked(e.currentTarget.checked)} />
            {t('milk.photo.compared')}
          </label>
          <button type="button" class="primary" disabled={!checked || blocked || toSave.length === 0} onClick={() => void save()}>
            {t('milk.photo.save', { count: toSave.length })}
          </button>
        </>
      )}
      <Note note={note} />
    </Card>
  );
}
