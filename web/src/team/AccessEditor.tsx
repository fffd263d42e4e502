import { t } from '../i18n/locale';
import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import type { Level } from '../shell/gate';
import { Field, Note, type NoteText } from '../ui/Field';
import { areaHint, areaLabel, findJob, jobHint, jobLabel, levelLabel, levelsExplained, normalizeAccess, offeredAreas, offeredJobs, sameAccess, type Access } from './access';
import { changeAccess, type Member } from './teamApi';

const CUSTOM = '';

// Job first, then area by area. Choosing a job sets every level to the
// job's; every change of a level passes through normalizeAccess, so what is
// shown is what the core will store.
export function AccessEditor({ member, feedStoreOn, onSaved }: { member: Member; feedStoreOn: boolean; onSaved: (m: Member) => void }) {
  const [job, setJob] = useState<string>(member.template ?? CUSTOM);
  const [access, setAccess] = useState<Access>(member.access);
  const [jobChosen, setJobChosen] = useState(false);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);

  const jobs = offeredJobs(feedStoreOn, member.template);
  const chosen = findJob(job);
  const adjusted = chosen ? !sameAccess(chosen.access, access) : false;
  const hint = `${chosen ? jobHint(chosen) : t('team.access.custom')}${adjusted ? ` ${t('team.access.adjusted')}` : ''}`;

  const pickJob = (key: string) => {
    setJob(key);
    setJobChosen(true);
    const j = findJob(key);
    if (j) setAccess({ ...j.access });
  };
  const setLevel = (area: string, level: Level) => setAccess(normalizeAccess({ ...access, [area]: level }));
  const setMoney = (money: boolean) => setAccess(normalizeAccess({ ...access, money }));

  const save = async (e: Event) => {
    e.preventDefault();
    setBusy(true);
    setNote(null);
    try {
      const body = jobChosen && chosen ? { template: chosen.key, access } : { access };
      const { member: saved } = await changeAccess(member.user_id, body);
      setNote({ ok: true, text: t('team.access.saved') });
      onSaved(saved);
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('team.access.saveFailed')) });
    } finally {
      setBusy(false);
    }
  };

  const financeOn = access.finance !== 'none';
  return (
    <form class="access-editor" onSubmit={save} noValidate>
      <Field label={t('team.job.label')} hint={hint}>
        <select name="job" value={job} onChange={(e) => pickJob(e.currentTarget.value)}>
          {member.template === null && <option value={CUSTOM}>{t('team.job.custom')}</option>}
          {jobs.map((j) => (
            <option key={j.key} value={j.key}>
              {jobLabel(j)}
            </option>
          ))}
        </select>
      </Field>
      <fieldset class="plain">
        <legend>{t('team.access.legend')}</legend>
        {offeredAreas(feedStoreOn).map((a) => (
          <Field key={a.key} label={areaLabel(a)} hint={areaHint(a)}>
            <select name={`level-${a.key}`} value={access[a.key]} onChange={(e) => setLevel(a.key, e.currentTarget.value as Level)}>
              {a.levels.map((l) => (
                <option key={l} value={l}>
                  {levelLabel(l)}
                </option>
              ))}
            </select>
          </Field>
        ))}
        <label class="switch-row">
          <input type="checkbox" name="money" checked={access.money} disabled={financeOn} onChange={(e) => setMoney(e.currentTarget.checked)} />
          <span class="switch-label">{t('team.access.money')}</span>
          {financeOn && <span class="field-hint">{t('team.access.moneyWithFinance')}</span>}
        </label>
      </fieldset>
      <p class="muted">{levelsExplained()}</p>
      <Note note={note} />
      <div class="actions">
        <button type="submit" class="primary" disabled={busy}>
          {t('team.access.save')}
        </button>
      </div>
    </form>
  );
}
