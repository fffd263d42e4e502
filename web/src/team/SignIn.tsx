import { useId, useState } from 'preact/hooks';
import { signIn } from '../api/app';
import { ApiError } from '../api/client';
import { t } from '../i18n/locale';
import { LanguageSwitch } from '../i18n/LanguageSwitch';
import { navigate, HOME_PATH } from '../shell/router';
import { ErrorText, TextField } from '../ui/Field';
import { lockedAfter } from '../auth/idleLock';

// Refusal codes that have their own words in the catalogue; any other
// refusal is shown as the core worded it.
const REFUSAL_KEYS: Record<string, string> = {
  wrong_sign_in: 'auth.wrongSignIn',
  sign_in_failed: 'auth.wrongSignIn',
  too_many_tries: 'auth.tooManyTries',
  rate_limited: 'auth.tooManyTries',
  farm_server_offline: 'auth.serverUnreachable',
};

export function signInRefusal(e: unknown): string {
  if (e instanceof ApiError) {
    const key = e.code ? REFUSAL_KEYS[e.code] : undefined;
    return key ? t(key) : e.message;
  }
  return e instanceof Error ? e.message : String(e);
}

export function SignIn({ farmName, onSignedIn }: { farmName: string; onSignedIn: () => void }) {
  const [loginId, setLoginId] = useState('');
  const [password, setPassword] = useState('');
  const [shown, setShown] = useState(false);
  const passwordId = useId();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (e: Event) => {
    e.preventDefault();
    setBusy(true);
    setError(null);
    try {
      await signIn(loginId.trim(), password);
      lockedAfter.value = null;
      navigate(HOME_PATH);
      onSignedIn();
    } catch (err) {
      setError(signInRefusal(err));
      setPassword('');
    } finally {
      setBusy(false);
    }
  };

  return (
    <main class="setup" id="main">
      <form class="card setup-card" onSubmit={submit} noValidate>
        <h1>{farmName}</h1>
        <p class="muted">{t('auth.whoIsUsing')}</p>
        {lockedAfter.value !== null && (
          <p class="notice" role="status">
            {t('auth.lockedIdle', { count: lockedAfter.value })}
          </p>
        )}
        <TextField label={t('auth.loginId')} name="loginId" value={loginId} autoComplete="username" onValue={setLoginId} />
        <div class="field">
          {/* The show button stays outside the label so it is not part of the field's name. */}
          <label class="field-label" for={passwordId}>
            {t('auth.password')}
          </label>
          <span class="password-row">
            <input
              id={passwordId}
              name="password"
              type={shown ? 'text' : 'password'}
              value={password}
              autoComplete="current-password"
              onInput={(e) => setPassword(e.currentTarget.value)}
            />
            <button type="button" aria-label={t(shown ? 'auth.hidePassword' : 'auth.showPassword')} onClick={() => setShown(!shown)}>
              {t(shown ? 'auth.hide' : 'auth.show')}
            </button>
          </span>
        </div>
        <ErrorText text={error} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy || loginId.trim() === '' || password === ''}>
            {busy ? t('auth.signingIn') : t('common.signIn')}
          </button>
        </div>
      </form>
      <div class="setup-modes">
        <LanguageSwitch />
      </div>
    </main>
  );
}
