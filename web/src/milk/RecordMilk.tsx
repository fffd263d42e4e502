import { useMemo, useState } from 'preact/hooks';
import { ApiError } from '../api/client';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { Note, type NoteText } from '../ui/Field';
import type { Animal } from '../herd/herdApi';
import { litresText } from './format';
import { withdrawalWarning } from './withdrawal';
import { saveRecords, type MilkRow, type MilkWithdrawal } from './milkApi';
import { listedAnimals, MAX_LITRES, readFat, readLitres, readScc, SESSIONS, slotRecord, type MilkRecord, type Session } from './rules';

interface Typed {
  litres: string;
  fat: string;
  scc: string;
}
const EMPTY: Typed = { litres: '', fat: '', scc: '' };

// Saves once more when the answer is 409: a slot written meanwhile is then
// found and replaced.
async function saveWithRetry(rows: MilkRow[]) {
  try {
    return await saveRecords(rows);
  } catch (e) {
    if (e instanceof ApiError && e.status === 409) return saveRecords(rows);
    throw e;
  }
}

function failureText(e: unknown): string {
  if (e instanceof ApiError && e.fromServer && [400, 402, 403].includes(e.status)) return e.message;
  return t('milk.record.notSaved');
}

export interface RecordProps {
  animals: Animal[];
  records: MilkRecord[]; // the chosen day's
  day: string;
  today: string;
  session: Session;
  canRecord: boolean;
  onDay: (day: string) => void;
  onSession: (s: Session) => void;
  onSaved: () => void;
  // Animal id → her withheld milkings of the chosen day.
  withdrawals?: Map<string, MilkWithdrawal>;
  zone?: string;
}

export function RecordMilk({ animals, records, day, today, session, canRecord, onDay, onSession, onSaved, withdrawals, zone }: RecordProps) {
  const [showAll, setShowAll] = useState(false);
  const [tests, setTests] = useState(false);
  const [typed, setTyped] = useState<Record<string, Typed>>({});
  const [changing, setChanging] = useState<Set<string>>(new Set());
  const [note, setNote] = useState<NoteText>(null);
  const [busy, setBusy] = useState(false);
  const { shown, others } = useMemo(() => listedAnimals(animals, showAll), [animals, showAll]);

  if (animals.filter((a) => a.status === 'active').length === 0)
    return (
      <Card title={t('milk.record.title')} class="milk-record">
        <p><strong>{t('milk.record.noAnimals')}</strong></p>
        <p class="muted">{t('milk.record.addFirst')}</p>
        <a class="button" href={hrefOf('/animals')}>{t('milk.record.addAnimals')}</a>
      </Card>
    );

  const entry = (id: string) => typed[id] ?? EMPTY;
  const set = (id: string, field: keyof Typed, value: string) => {
    setTyped({ ...typed, [id]: { ...entry(id), [field]: value } });
    setNote(null);
  };
  const open = (id: string) => !slotRecord(records, id, day, session) || changing.has(id);
  const filled = shown.filter((a) => open(a.id) && readLitres(entry(a.id).litres).kind === 'ok');
  const badLitres = (id: string) => open(id) && readLitres(entry(id).litres).kind === 'bad';
  const badTest = (id: string) => tests && open(id) && (readFat(entry(id).fat) === 'bad' || readScc(entry(id).scc) === 'bad');
  // Marked from the start, so nobody pours her milk into the tank before
  // typing it; once litres are typed the warning is said aloud.
  const withheld = (id: string) => (withdrawals ? withdrawalWarning(withdrawals, id, session, zone ?? 'UTC') : null);
  const typedWithheld = (id: string) => open(id) && entry(id).litres.trim() !== '' && withheld(id) !== null;
  const blocked = shown.some((a) => badLitres(a.id) || badTest(a.id));

  const switchTo = (next: () => void) => {
    setTyped({});
    setChanging(new Set());
    setNote(null);
    next();
  };

  const save = async () => {
    const rows: MilkRow[] = filled.map((a) => {
      const e = entry(a.id);
      const row: MilkRow = { animal_id: a.id, date: day, session, litres: (readLitres(e.litres) as { litres: number }).litres };
      const fat = tests ? readFat(e.fat) : null;
      const scc = tests ? readScc(e.scc) : null;
      if (typeof fat === 'number') row.fat_pct = fat;
      if (typeof scc === 'number') row.scc = scc;
      return row;
    });
    setBusy(true);
    try {
      await saveWithRetry(rows);
      setNote({ ok: true, text: t('milk.record.saved', { count: rows.length }) });
      setTyped({});
      setChanging(new Set());
      onSaved();
    } catch (e) {
      setNote({ ok: false, text: failureText(e) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card title={t('milk.record.title')} description={t('milk.record.hint')} class="milk-record">
      <div class="milk-record-choices">
        <fieldset class="milk-sessions plain">
          <legend>{t('milk.record.milking')}</legend>
          <div class="segmented">
            {SESSIONS.map((s) => (
              <label key={s} class={session === s ? 'chosen' : ''}>
                <input type="radio" name="milk-session" value={s} checked={session === s} onChange={() => switchTo(() => onSession(s))} />
                {t(`milk.session.${s}`)}
              </label>
            ))}
          </div>
        </fieldset>
        <label class="field">
          <span class="field-label">{t('milk.record.day')}</span>
          <input type="date" value={day} max={today} onChange={(e) => e.currentTarget.value && switchTo(() => onDay(e.currentTarget.value))} />
        </label>
      </div>
      <div class="milk-record-tools">
        {others > 0 && !showAll && shown.length < animals.filter((a) => a.status === 'active').length && (
          <button type="button" onClick={() => setShowAll(true)}>{t('milk.record.showAll', { count: others })}</button>
        )}
        {showAll && <button type="button" onClick={() => setShowAll(false)}>{t('milk.record.showMilking')}</button>}
        <button type="button" onClick={() => setTests(!tests)}>{tests ? t('milk.record.hideTests') : t('milk.record.showTests')}</button>
      </div>
      <ul class="milk-animals">
        {shown.map((a) => {
          const rec = slotRecord(records, a.id, day, session);
          const e = entry(a.id);
          return (
            <li key={a.id} class={withheld(a.id) ? 'milk-animal milk-withheld' : 'milk-animal'}>
              <span class="milk-tag">
                {a.tag_id}
                {withheld(a.id) && <span class="badge milk-withheld-mark">⛔ {t('milk.record.withheldMark')}</span>}
              </span>
              {!open(a.id) && rec ? (
                <span class="milk-done">
                  <span>{litresText(rec.volume_liters)} <span aria-label={t('milk.record.recorded')}>✓</span></span>
                  {canRecord && (
                    <button type="button" aria-label={t('milk.record.changeFor', { tag: a.tag_id })}
                      onClick={() => {
                        setChanging(new Set([...changing, a.id]));
                        setTyped({ ...typed, [a.id]: { ...EMPTY, litres: String(rec.volume_liters) } });
                      }}>
                      {t('milk.record.change')}
                    </button>
                  )}
                </span>
              ) : (
                <span class="milk-inputs">
                  <input inputMode="decimal" class="milk-litres" aria-label={t('milk.record.litresFor', { tag: a.tag_id })}
                    placeholder="L" value={e.litres} disabled={!canRecord} aria-invalid={badLitres(a.id)}
                    onInput={(ev) => set(a.id, 'litres', ev.currentTarget.value)} />
                  {tests && (
                    <>
                      <input inputMode="decimal" aria-label={`${t('milk.record.fat')} ${a.tag_id}`} placeholder={t('milk.record.fat')}
                        value={e.fat} onInput={(ev) => set(a.id, 'fat', ev.currentTarget.value)} />
                      <input inputMode="numeric" aria-label={`${t('milk.record.scc')} ${a.tag_id}`} placeholder={t('milk.record.scc')}
                        value={e.scc} onInput={(ev) => set(a.id, 'scc', ev.currentTarget.value)} />
                    </>
                  )}
                  {badLitres(a.id) && <span class="error" role="alert">{t('milk.record.badLitres', { max: MAX_LITRES })}</span>}
                  {withheld(a.id) && (
                    <span class="error milk-withdrawal" role={typedWithheld(a.id) ? 'alert' : undefined}>{withheld(a.id)}</span>
                  )}
                </span>
              )}
            </li>
          );
        })}
      </ul>
      {/* Stays at the bottom of the window while the list runs on below it,
          so Save is in reach after typing the sixtieth row. */}
      <div class="milk-save-bar">
        {canRecord && (
          <button type="button" class="primary" disabled={busy || blocked || filled.length === 0} onClick={() => void save()}>
            {filled.length > 0 ? t('milk.record.saveCount', { count: filled.length }) : t('milk.record.save')}
          </button>
        )}
        <Note note={note} />
      </div>
    </Card>
  );
}
