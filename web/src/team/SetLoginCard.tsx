import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { PASSWORDS_DIFFER } from '../setup/newFarm';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { reloadFarm } from '../shell/startup';
import { ErrorText } from '../ui/Field';
import { OwnerLoginFields, type OwnerLogin } from './OwnerLoginFields';
import { setOwnerLogin } from './teamApi';

// Shown while the farm has no logins: the owner sets theirs first, so that
// staff logins never lock the owner out.
export function SetLoginCard({ onDone }: { onDone: (message: string) => void }) {
  const [login, setLogin] = useState<OwnerLogin>({ ownerName: '', loginId: '', password: '', passwordAgain: '' });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const submit = async (e: Event) => {
    e.preventDefault();
    setError(null);
    if (login.password !== login.passwordAgain) {
      setError(t(PASSWORDS_DIFFER));
      return;
    }
    setBusy(true);
    try {
      await setOwnerLogin({ name: login.ownerName, loginId: login.loginId, password: login.password });
      onDone(t('team.setLogin.done'));
      await reloadFarm();
    } catch (err) {
      setError(messageOf(err, t('team.setLogin.failed')));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      title={t('team.setLogin.title')}
      description={t('team.setLogin.hint')}
    >
      <form onSubmit={submit} noValidate>
        <OwnerLoginFields
          value={login}
          onChange={(patch) => setLogin((l) => ({ ...l, ...patch }))}
          names={{ ownerName: 'ownerName', loginId: 'ownerLoginId', password: 'ownerPassword', passwordAgain: 'ownerPasswordAgain' }}
          loginIdPlaceholder="03001234567"
        />
        <ErrorText text={error} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>
            {t('team.setLogin.submit')}
          </button>
        </div>
      </form>
    </Card>
  );
}
