import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Card } from '../shell/Page';
import { ErrorText, Field, TextField } from '../ui/Field';
import { normalizeLoginId, offeredJobs, findJob } from './access';
import { GivenPasswordField, GIVEN_PASSWORD_MIN } from './GivenPasswordField';
import { handOverText, SIGN_IN_AT, whatsAppLink } from './handOver';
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
      setCopy('Copied');
    } catch {
      setCopy('Could not copy. Select the text and copy it by hand.');
    }
  };
  return (
    <div class="handover" role="status">
      <p class="success">{made.name} can sign in now. Give them these details:</p>
      <dl class="handover-details">
        <dt>Sign in at</dt>
        <dd>{SIGN_IN_AT}</dd>
        <dt>Login ID</dt>
        <dd>{made.loginId}</dd>
        <dt>Password</dt>
        <dd>{made.password}</dd>
      </dl>
      <div class="actions">
        <button type="button" onClick={() => void doCopy()}>
          Copy
        </button>
        {/* Inside the desktop program the outside-link handler opens it in the system browser. */}
        <a class="button" href={whatsAppLink(text)} target="_blank" rel="noopener noreferrer">
          Send on WhatsApp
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
      ? `They will sign in with: ${normalized}`
      : 'Their mobile number works well. Letters and digits only.';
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
      setError(messageOf(err, 'Could not create the login. Try again.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      title="Add someone"
      description="You choose a login ID and password and give them to the person; they sign in with those and can change the password in Settings."
    >
      <form onSubmit={submit} noValidate>
        <TextField label="Name" name="staffName" value={name} onValue={setName} />
        <Field label="Job" hint={`${findJob(job)?.hint ?? ''} You can adjust it after adding them.`}>
          <select name="staffJob" value={job} onChange={(e) => setJob(e.currentTarget.value)}>
            {jobs.map((j) => (
              <option key={j.key} value={j.key}>
                {j.label}
              </option>
            ))}
          </select>
        </Field>
        <TextField label="Login ID" hint={loginHint} name="staffLoginId" placeholder="03001234567" value={loginId} onValue={setLoginId} />
        <GivenPasswordField label="Password" name="staffPassword" value={password} onValue={setPassword} />
        <ErrorText text={error} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy || !ready}>
            Create login
          </button>
        </div>
      </form>
      {made && <HandOver made={made} />}
    </Card>
  );
}
