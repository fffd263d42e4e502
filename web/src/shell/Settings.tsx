import { useEffect, useState } from 'preact/hooks';
import { changePassword, type Country } from '../api/app';
import { ApiError, messageOf } from '../api/client';
import { getFarm, getSections, saveFarm, setSection, type FarmDetails, type FarmSections, type SectionKey } from '../api/farm';
import { t } from '../i18n/locale';
import { LanguageSwitch } from '../i18n/LanguageSwitch';
import { findCountry, loadCountries, zoneFor, zoneOptions } from '../setup/countries';
import { ZoneSelect } from '../setup/ZoneSelect';
import { Field, Note, TextField, type NoteText } from '../ui/Field';
import { Card, PageHeader } from './Page';
import { reloadFarm, SECTIONS_CHANGED, status } from './startup';
import { ThemeSwitch } from './ThemeSwitch';
import { FarmDataCard } from '../export/FarmDataCard';

function AppearanceCard() {
  return (
    <Card title={t('settings.appearance')} description={t('settings.appearanceHint')}>
      <ThemeSwitch />
    </Card>
  );
}

type FarmLoad = { state: 'loading' } | { state: 'hidden' } | { state: 'failed' } | { state: 'loaded'; farm: FarmDetails; countries: Country[] };

function FarmSettingsCard() {
  const [load, setLoad] = useState<FarmLoad>({ state: 'loading' });
  const [name, setName] = useState('');
  const [country, setCountry] = useState('');
  const [timezone, setTimezone] = useState('');
  const [saving, setSaving] = useState(false);
  const [note, setNote] = useState<NoteText>(null);

  useEffect(() => {
    Promise.all([getFarm(), loadCountries()]).then(
      ([farm, countries]) => {
        setLoad({ state: 'loaded', farm, countries });
        setName(farm.name);
        setCountry(farm.country ?? '');
        setTimezone(farm.timezone ?? '');
      },
      (e: unknown) => setLoad(e instanceof ApiError && e.status === 403 ? { state: 'hidden' } : { state: 'failed' }),
    );
  }, []);

  if (load.state === 'hidden') return null;
  if (load.state === 'loading') return <Card title={t('settings.farmTitle')} description={t('settings.loading')} />;
  if (load.state === 'failed') {
    return (
      <Card title={t('settings.farmTitle')}>
        <p class="error">{t('settings.farmLoadFailed')}</p>
      </Card>
    );
  }

  const isOwner = load.farm.role === 'owner';
  const chosen = findCountry(load.countries, country);
  const zones = zoneOptions(chosen, timezone);

  const save = async (e: Event) => {
    e.preventDefault();
    setNote(null);
    const trimmed = name.trim();
    if (!trimmed) {
      setNote({ ok: false, text: t('settings.enterFarmName') });
      return;
    }
    setSaving(true);
    try {
      await saveFarm({ name: trimmed, timezone, ...(country ? { country } : {}) });
      setNote({ ok: true, text: t('settings.farmSaved') });
      void reloadFarm();
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('settings.farmSaveFailed')) });
    } finally {
      setSaving(false);
    }
  };

  return (
    <Card title={t('settings.farmTitle')}>
      {!isOwner && <p class="muted">{t('settings.ownerOnly')}</p>}
      <form onSubmit={save} noValidate>
        <fieldset disabled={!isOwner} class="plain">
          <TextField label={t('settings.farmName')} name="farmName" value={name} maxLength={100} onValue={setName} />
          <Field label={t('settings.country')}>
            <select
              name="country"
              value={country}
              onChange={(e) => {
                const code = e.currentTarget.value;
                setCountry(code);
                setTimezone(zoneFor(findCountry(load.countries, code), timezone));
              }}
            >
              {!chosen && <option value="">{t('settings.chooseCountry')}</option>}
              {load.countries.map((c) => (
                <option key={c.code} value={c.code}>
                  {c.name}
                </option>
              ))}
            </select>
          </Field>
          <Field label={t('settings.timezone')}>
            <ZoneSelect zones={zones} value={timezone} onValue={setTimezone} />
          </Field>
          <Note note={note} />
          <div class="actions">
            <button type="submit" class="primary" disabled={saving}>
              {saving ? t('settings.saving') : t('settings.save')}
            </button>
          </div>
        </fieldset>
      </form>
    </Card>
  );
}

// Each row's name and description are the catalogue's `settings.section.<key>`.
const SECTION_ROWS: { key: SectionKey; name: string }[] = [
  { key: 'feed_store', name: 'feedStore' },
  { key: 'tmr', name: 'tmr' },
];

function SectionsCard() {
  const [state, setState] = useState<{ sections: FarmSections; canChange: boolean } | null>(null);
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);

  useEffect(() => {
    getSections().then(setState, () => setState({ sections: { feed_store: false, tmr: false }, canChange: false }));
  }, []);

  if (!state) return null;

  const change = async (key: SectionKey, name: string, on: boolean) => {
    setBusy(true);
    setNote(null);
    try {
      const { sections } = await setSection(key, on);
      setState({ ...state, sections });
      const label = t(`settings.section.${name}.label`);
      setNote({ ok: true, text: on ? t('settings.turnedOn', { label }) : t('settings.turnedOff', { label }) });
      window.dispatchEvent(new CustomEvent(SECTIONS_CHANGED, { detail: sections }));
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('settings.saveFailed')) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card
      title={t('settings.sections')}
      description={
        state.canChange ? t('settings.sectionsHint') : t('settings.sectionsReadOnly')
      }
    >
      <ul class="switch-list">
        {SECTION_ROWS.map(({ key, name }) => (
          <li key={key}>
            <label class="switch-row">
              <input
                type="checkbox"
                role="switch"
                checked={state.sections[key]}
                disabled={!state.canChange || busy}
                onChange={(e) => void change(key, name, e.currentTarget.checked)}
              />
              <span>
                <span class="switch-label">{t(`settings.section.${name}.label`)}</span>
                <span class="field-hint">{t(`settings.section.${name}.hint`)}</span>
              </span>
            </label>
          </li>
        ))}
      </ul>
      <Note note={note} />
    </Card>
  );
}

function ChangePassword({ loginId }: { loginId: string }) {
  const [current, setCurrent] = useState('');
  const [next, setNext] = useState('');
  const [again, setAgain] = useState('');
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);

  const submit = async (e: Event) => {
    e.preventDefault();
    setNote(null);
    if (next !== again) {
      setNote({ ok: false, text: t('settings.passwordsDiffer') });
      return;
    }
    setBusy(true);
    try {
      await changePassword(current, next);
      setNote({ ok: true, text: t('settings.passwordChanged') });
      setCurrent('');
      setNext('');
      setAgain('');
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('settings.passwordFailed')) });
    } finally {
      setBusy(false);
    }
  };

  return (
    <Card title={t('settings.changePassword')} description={t('settings.signedInAs', { login: loginId })}>
      <form onSubmit={submit} noValidate>
        <TextField label={t('settings.currentPassword')} type="password" autoComplete="current-password" value={current} onValue={setCurrent} />
        <TextField label={t('settings.newPassword')} type="password" autoComplete="new-password" value={next} onValue={setNext} />
        <TextField label={t('settings.newPasswordAgain')} type="password" autoComplete="new-password" value={again} onValue={setAgain} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>
            {t('settings.changePassword')}
          </button>
        </div>
      </form>
    </Card>
  );
}

function PasswordCard() {
  const p = status.value?.person;
  if (p) return <ChangePassword loginId={p.loginId} />;
  return (
    <Card title={t('settings.changePassword')} description={t('settings.nobodySignsIn')}>
      <div class="empty">
        <strong>{t('settings.noLogins')}</strong>
        <p class="muted">{t('settings.noLoginsHint')}</p>
      </div>
    </Card>
  );
}

function LanguageCard() {
  return (
    <Card title={t('language.label')} description={t('settings.languageHint')}>
      <LanguageSwitch />
    </Card>
  );
}

export function Settings() {
  return (
    <div class="page">
      <PageHeader title={t('nav.settings')} description={t('settings.pageHint')} />
      <div class="cards">
        <AppearanceCard />
        <FarmSettingsCard />
        <SectionsCard />
        {(status.value?.person?.role ?? 'owner') === 'owner' && <FarmDataCard />}
        <PasswordCard />
        <LanguageCard />
      </div>
    </div>
  );
}
