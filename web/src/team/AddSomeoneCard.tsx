import { t } from '../i18n/locale';
import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Card } from '../shell/Page';
import { ErrorText, Field, TextField } from '../ui/Field';
import { normalizeLoginId, offeredJobs, findJob, jobHint, jobLabel } from './access';
import { GivenPasswordField, GIVEN_PASSWORD_MIN } from './GivenPasswordField';
import { handOverText, signInAt, whatsAppLink } from './handOver';
import { addStaff } from './teamApi';

interface Made {
  name: string;
  loginId: string;
  password: string;
}

function HandOver({ made }: { made: Made }) {
  const [copy, setCopy] = useState<string | null>(null);
  const text = handOverText(made.name, made.loginId, made.password);
  const doCopy = async () => {
    try {
      await navigator.clipboard.writeText(text);
      setCopy(t('team.add.copied'));
    } catch {
      setCopy(t('team.add.copyFailed'));
    }
  };
  return (
    <div class="handover" role="status">
      <p class="success">{t('team.add.canSignIn', { name: made.name })}</p>
      <dl class="handover-details">
        <dt>{t('team.add.signInAt')}</dt>
        <dd>{signInAt()}</dd>
        <dt>{t('team.login.loginId')}</dt>
        <dd>{made.loginId}</dd>
        <dt>{t('team.login.password')}</dt>
        <dd>{made.password}</dd>
      </dl>
      <div class="actions">
        <button type="button" onClick={() => void doCopy()}>
          {t('team.add.copy')}
        </button>
        {/* Inside the desktop program the outside-link handler opens it in the system browser. */}
        <a class="button" href={whatsAppLink(text)} target="_blank" rel="noopener noreferrer">
          {t('team.add.whatsApp')}
        </a>
      </div>
      {copy && <p class="muted">{copy}</p>}
    </div>
  );
}

export function AddSomeoneCard({ feedStoreOn, onAdded }: { feedStoreOn: boolean; onAdded: () => void }) {
  const jobs = offeredJobs(feedStoreOn);
  const [name, setName] = useState('');
  const [job, setJob] = useState(jobs.find((j) => j.key === 'worker')?.key ?? 'worker');
  const [loginId, setLoginId] = useState('');
  const [password, setPassword] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [made, setMade] = useState<Made | null>(null);

  const normalized = normalizeLoginId(loginId);
  const loginHint =
    loginId !== '' && normalized !== loginId
      ? t('team.add.willSignInWith', { id: normalized })
      : t('team.add.loginIdHint');
  const ready = name.trim() !== '' && loginId.trim() !== '' && password.length >= GIVEN_PASSWORD_MIN;

  const submit = async (e: Event) => {
    e.preventDefault();
    setBusy(true);
    setError(null);
    try {
      const { member } = await addStaff({ name, login_id: loginId, password, template: job });
      setMade({ name: member.name ?? name.trim(), loginId: member.login_id ?? normalized, password });
      setName('');
      setLoginId('');
      setPassword('');
      onAdded();
    } catch (err) {
      setError(messageOf(err, t('team.add.failed')));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      title={t('team.add.title')}
      description={t('team.add.hint')}
    >
      <form onSubmit={submit} noValidate>
        <TextField label={t('team.add.name')} name="staffName" value={name} onValue={setName} />
        <Field label={t('team.job.label')} hint={`${(() => { const j = findJob(job); return j ? `${jobHint(j)} ` : ''; })()}${t('team.add.adjustLater')}`}>
          <select name="staffJob" value={job} onChange={(e) => setJob(e.currentTarget.value)}>
            {jobs.map((j) => (
              <option key={j.key} value={j.key}>
                {jobLabel(j)}
              </option>
            ))}
          </select>
        </Field>
        <TextField label={t('team.login.loginId')} hint={loginHint} name="staffLoginId" placeholder="03001234567" value={loginId} onValue={setLoginId} />
        <GivenPasswordField label={t('team.login.password')} name="staffPassword" value={password} onValue={setPassword} />
        <ErrorText text={error} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy || !ready}>
            {t('team.add.create')}
          </button>
        </div>
      </form>
      {made && <HandOver made={made} />}
    </Card>
  );
}
