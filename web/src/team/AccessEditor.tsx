import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import type { Level } from '../shell/gate';
import { Field, Note, type NoteText } from '../ui/Field';
import { findJob, LEVEL_LABEL, LEVELS_EXPLAINED, normalizeAccess, offeredAreas, offeredJobs, sameAccess, type Access } from './access';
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
  const hint = `${chosen ? chosen.hint : 'Access set area by area.'}${adjusted ? ' Adjusted below.' : ''}`;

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
      setNote({ ok: true, text: 'Access saved' });
      onSaved(saved);
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, 'Could not save the access. Try again.') });
    } finally {
      setBusy(false);
    }
  };

  const financeOn = access.finance !== 'none';
  return (
    <form class="access-editor" onSubmit={save} noValidate>
      <Field label="Job" hint={hint}>
        <select name="job" value={job} onChange={(e) => pickJob(e.currentTarget.value)}>
          {member.template === null && <option value={CUSTOM}>Custom</option>}
          {jobs.map((j) => (
            <option key={j.key} value={j.key}>
              {j.label}
            </option>
          ))}
        </select>
      </Field>
      <fieldset class="plain">
        <legend>What they can open and do</legend>
        {offeredAreas(feedStoreOn).map((a) => (
          <Field key={a.key} label={a.label} hint={a.hint}>
            <select name={`level-${a.key}`} value={access[a.key]} onChange={(e) => setLevel(a.key, e.currentTarget.value as Level)}>
              {a.levels.map((l) => (
                <option key={l} value={l}>
                  {LEVEL_LABEL[l]}
                </option>
              ))}
            </select>
          </Field>
        ))}
        <label class="switch-row">
          <input type="checkbox" name="money" checked={access.money} disabled={financeOn} onChange={(e) => setMoney(e.currentTarget.checked)} />
          <span class="switch-label">Sees money (prices, costs, sales and payments)</span>
          {financeOn && <span class="field-hint">Always on with Finance.</span>}
        </label>
      </fieldset>
      <p class="muted">{LEVELS_EXPLAINED}</p>
      <Note note={note} />
      <div class="actions">
        <button type="submit" class="primary" disabled={busy}>
          Save access
        </button>
      </div>
    </form>
  );
}
