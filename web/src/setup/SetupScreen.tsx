import { useEffect, useState } from 'preact/hooks';
import type { Country } from '../api/app';
import { createFarm } from '../api/app';
import { messageOf } from '../api/client';
import { findCountry, loadCountries, pcTimeZone, startingChoice, zoneFor } from './countries';
import { OwnerLoginFields } from '../team/OwnerLoginFields';
import { ErrorText, Field, TextField } from '../ui/Field';
import { LanguageSwitch } from '../i18n/LanguageSwitch';
import { t } from '../i18n/locale';
import { newFarmRequest, type NewFarmForm } from './newFarm';
import { ZoneSelect } from './ZoneSelect';
import { RestoreCard } from './RestoreCard';

type Mode = 'new' | 'join' | 'restore';

function NewFarmCard({ onCreated }: { onCreated: () => void }) {
  const [list, setList] = useState<Country[] | null>(null);
  const [listError, setListError] = useState<string | null>(null);
  const [form, setForm] = useState<NewFarmForm>({
    name: '',
    country: '',
    timezone: 'UTC',
    ownerName: '',
    loginId: '',
    password: '',
    passwordAgain: '',
  });
  const [busy, setBusy] = useState(false);
  // A catalogue key (drawn again when the language changes) or the API's own words.
  const [error, setError] = useState<{ key: string } | { text: string } | null>(null);

  useEffect(() => {
    loadCountries().then(
      (l) => {
        setList(l);
        setForm((f) => ({ ...f, ...startingChoice(l, pcTimeZone()) }));
      },
      (e: unknown) => setListError(messageOf(e, t('setup.countriesFailed'))),
    );
  }, []);

  const set = (patch: Partial<NewFarmForm>) => setForm((f) => ({ ...f, ...patch }));
  const country = list ? findCountry(list, form.country) : undefined;

  const submit = async (e: Event) => {
    e.preventDefault();
    setError(null);
    const req = newFarmRequest(form);
    if ('refusal' in req) {
      setError({ key: req.refusal });
      return;
    }
    setBusy(true);
    try {
      await createFarm(req.body);
      onCreated();
    } catch (err) {
      setError({ text: messageOf(err, t('setup.createFailed')) });
      setBusy(false);
    }
  };

  return (
    <form class="card setup-card" onSubmit={submit} noValidate>
      <div class="setup-card-head">
        <h2 class="card-title">{t('setup.yourFarm')}</h2>
        <LanguageSwitch />
      </div>
      <TextField label={t('setup.farmName')} name="name" value={form.name} maxLength={120} autoComplete="off" onValue={(name) => set({ name })} />
      <Field label={t('setup.country')}>
        <select
          name="country"
          value={form.country}
          disabled={!list}
          onChange={(e) => {
            const code = e.currentTarget.value;
            set({ country: code, timezone: zoneFor(list ? findCountry(list, code) : undefined, pcTimeZone()) });
          }}
        >
          <option value="">{list ? t('setup.chooseCountry') : t('setup.loading')}</option>
          {list?.map((c) => (
            <option key={c.code} value={c.code}>
              {c.name}
            </option>
          ))}
        </select>
      </Field>
      <Field label={t('setup.timezone')}>
        <ZoneSelect zones={country?.zones ?? []} value={form.timezone} onValue={(timezone) => set({ timezone })} />
      </Field>
      <ErrorText text={listError} />
      <p class="muted">{t('setup.countryHint')}</p>
      <fieldset class="login-fields">
        <legend>{t('setup.yourLogin')}</legend>
        <p class="muted">{t('setup.loginHint')}</p>
        <OwnerLoginFields
          value={form}
          onChange={set}
          names={{ ownerName: 'ownerName', loginId: 'loginId', password: 'password', passwordAgain: 'passwordAgain' }}
          autoComplete
        />
      </fieldset>
      <ErrorText text={error && ('key' in error ? t(error.key) : error.text)} />
      <div class="actions">
        <button type="submit" class="primary" disabled={busy}>
          {busy ? t('setup.creating') : t('setup.create')}
        </button>
      </div>
    </form>
  );
}

function JoinCard() {
  const [notReady, setNotReady] = useState(false);
  return (
    <form
      class="card setup-card"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        setNotReady(true);
      }}
    >
      <h2 class="card-title">{t('setup.join.title')}</h2>
      <p class="muted">{t('setup.join.text')}</p>
      <Field label={t('setup.join.address')}>
        <input name="address" autoComplete="url" inputMode="url" />
      </Field>
      <Field label={t('setup.join.deviceKey')}>
        <input name="deviceKey" autoComplete="off" />
      </Field>
      <ErrorText text={notReady ? t('setup.join.notReady') : null} />
      <div class="actions">
        <button type="submit" class="primary">
          {t('setup.join.join')}
        </button>
      </div>
    </form>
  );
}

export function SetupScreen({ onCreated }: { onCreated: () => void }) {
  const [mode, setMode] = useState<Mode>('new');
  return (
    <main class="setup" id="main">
      <header class="setup-header">
        <h1>{t('setup.welcome')}</h1>
        <p class="muted">{t('setup.lead')}</p>
      </header>
      {mode === 'new' && <NewFarmCard onCreated={onCreated} />}
      {mode === 'join' && (
        <>
          <JoinCard />
          <div class="setup-modes">
            <LanguageSwitch />
          </div>
        </>
      )}
      {mode === 'restore' && (
        <>
          <RestoreCard onRestored={onCreated} />
          <div class="setup-modes">
            <LanguageSwitch />
          </div>
        </>
      )}
      <div class="setup-modes">
        {mode !== 'join' && (
          <button type="button" class="link-button" onClick={() => setMode('join')}>
            {t('setup.join.instead')}
          </button>
        )}
        {mode !== 'new' && (
          <button type="button" class="link-button" onClick={() => setMode('new')}>
            {t('setup.restore.startNew')}
          </button>
        )}
        {mode !== 'restore' && (
          <button type="button" class="link-button" onClick={() => setMode('restore')}>
            {t('setup.restore.title')}
          </button>
        )}
      </div>
    </main>
  );
}
