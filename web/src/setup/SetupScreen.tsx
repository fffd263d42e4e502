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

const NOT_READY_JOIN = 'Joining a Farm Server is not ready yet in this version of Velmora.';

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
  const [error, setError] = useState<string | null>(null);

  useEffect(() => {
    loadCountries().then(
      (l) => {
        setList(l);
        setForm((f) => ({ ...f, ...startingChoice(l, pcTimeZone()) }));
      },
      (e: unknown) => setListError(messageOf(e, 'The list of countries could not be loaded.')),
    );
  }, []);

  const set = (patch: Partial<NewFarmForm>) => setForm((f) => ({ ...f, ...patch }));
  const country = list ? findCountry(list, form.country) : undefined;

  const submit = async (e: Event) => {
    e.preventDefault();
    setError(null);
    const req = newFarmRequest(form);
    if ('refusal' in req) {
      setError(req.refusal);
      return;
    }
    setBusy(true);
    try {
      await createFarm(req.body);
      onCreated();
    } catch (err) {
      setError(messageOf(err, 'The farm could not be created. Try again.'));
      setBusy(false);
    }
  };

  return (
    <form class="card setup-card" onSubmit={submit} noValidate>
      <h2 class="card-title">Your farm</h2>
      <TextField label="Farm name" name="name" value={form.name} maxLength={120} autoComplete="off" onValue={(name) => set({ name })} />
      <Field label="Country">
        <select
          name="country"
          value={form.country}
          disabled={!list}
          onChange={(e) => {
            const code = e.currentTarget.value;
            set({ country: code, timezone: zoneFor(list ? findCountry(list, code) : undefined, pcTimeZone()) });
          }}
        >
          <option value="">{list ? 'Choose a country' : 'Loading…'}</option>
          {list?.map((c) => (
            <option key={c.code} value={c.code}>
              {c.name}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Time zone">
        <ZoneSelect zones={country?.zones ?? []} value={form.timezone} onValue={(timezone) => set({ timezone })} />
      </Field>
      <ErrorText text={listError} />
      <p class="muted">
        The country sets how dates in import files are read, and the time zone when the farm's day starts. Everything you record stays on
        this computer. Nothing is sent anywhere.
      </p>
      <fieldset class="login-fields">
        <legend>Your login</legend>
        <p class="muted">
          If other people use this computer, set your login now: then it asks who is using it, and each person sees only their own work. You
          can also do this later on the Team page.
        </p>
        <OwnerLoginFields
          value={form}
          onChange={set}
          names={{ ownerName: 'ownerName', loginId: 'loginId', password: 'password', passwordAgain: 'passwordAgain' }}
          autoComplete
        />
      </fieldset>
      <ErrorText text={error} />
      <div class="actions">
        <button type="submit" class="primary" disabled={busy}>
          {busy ? 'Creating the farm…' : 'Create the farm'}
        </button>
      </div>
    </form>
  );
}

function JoinCard() {
  const [message, setMessage] = useState<string | null>(null);
  return (
    <form
      class="card setup-card"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        setMessage(NOT_READY_JOIN);
      }}
    >
      <h2 class="card-title">Join a Farm Server</h2>
      <p class="muted">The farm and its records are copied to this computer from the Farm Server.</p>
      <Field label="Farm Server address">
        <input name="address" autoComplete="url" inputMode="url" />
      </Field>
      <Field label="Device key">
        <input name="deviceKey" autoComplete="off" />
      </Field>
      <ErrorText text={message} />
      <div class="actions">
        <button type="submit" class="primary">
          Join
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
        <h1>Welcome to Velmora</h1>
        <p class="muted">Set up the farm this computer will keep.</p>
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
            Join a Farm Server instead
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
