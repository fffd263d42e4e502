import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Card } from '../shell/Page';
import { reloadFarm } from '../shell/startup';
import { Field } from '../ui/Field';
import { setOwnerLogin } from './teamApi';

// Shown while the farm has no logins: the owner sets theirs first, so that
// staff logins never lock the owner out.
export function SetLoginCard({ onDone }: { onDone: (message: string) => void }) {
  const [name, setName] = useState('');
  const [loginId, setLoginId] = useState('');
  const [password, setPassword] = useState('');
  const [again, setAgain] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (e: Event) => {
    e.preventDefault();
    setError(null);
    if (password !== again) {
      setError('The two passwords are not the same.');
      return;
    }
    setBusy(true);
    try {
      await setOwnerLogin({ name, loginId, password });
      onDone('Your login is set. From now on this computer asks who is using it.');
      await reloadFarm();
    } catch (err) {
      setError(messageOf(err, 'Could not set your login. Try again.'));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      title="Set your login"
      description="Until the owner has a login, this computer opens without asking who is using it. Set yours first; then you can add the people who work on the farm."
    >
      <form onSubmit={submit} noValidate>
        <Field label="Your name">
          <input name="ownerName" value={name} onInput={(e) => setName(e.currentTarget.value)} />
        </Field>
        <Field label="Login ID">
          <input name="ownerLoginId" placeholder="03001234567" value={loginId} onInput={(e) => setLoginId(e.currentTarget.value)} />
        </Field>
        <Field label="Password">
          <input name="ownerPassword" type="password" value={password} onInput={(e) => setPassword(e.currentTarget.value)} />
        </Field>
        <Field label="Password again">
          <input name="ownerPasswordAgain" type="password" value={again} onInput={(e) => setAgain(e.currentTarget.value)} />
        </Field>
        {error && (
          <p class="error" role="alert">
            {error}
          </p>
        )}
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>
            Set my login
          </button>
        </div>
      </form>
    </Card>
  );
}
