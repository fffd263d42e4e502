import { useEffect } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Frame } from './Frame';
import { canOpenPage } from './gate';
import { person } from '../ui/person';
import { Loading, NotForYou } from './Page';
import { resolve } from './registry';
import { HOME_PATH, route } from './router';
import { registry } from './screens';
import { farm, loadStartup, reloadFarm, sections, signOutNow, startup, status } from './startup';
import { SignIn } from '../team/SignIn';
import { SetupScreen } from '../setup/SetupScreen';
import { useIdleLock } from '../auth/idleLock';

function ErrorScreen({ message }: { message: string }) {
  return (
    <main class="standalone-screen" id="main">
      <h1>{t('about.appName')}</h1>
      <p>{t('shell.databaseFailed')}</p>
      {message && <p class="error">{message}</p>}
    </main>
  );
}

function Screens() {
  // The idle lock runs only while the farm has logins and someone is in.
  useIdleLock(Boolean(status.value?.loginsExist && status.value.person), signOutNow);
  const r = route.value;
  const found = resolve(registry, r.path, HOME_PATH);
  const allowed = canOpenPage(person.value, r.path, sections.value);
  return (
    <Frame>
      {/* Keyed by path and query: another id or query builds the screen anew. */}
      <div key={`${r.path}?${r.query}`} class="screen">
        {!allowed ? <NotForYou /> : found ? found.def.render({ route: r, id: found.id }) : null}
      </div>
    </Frame>
  );
}

export function App() {
  useEffect(() => {
    void loadStartup();
  }, []);
  const s = startup.value;
  switch (s.phase) {
    case 'opening':
      return <Loading />;
    case 'error':
      return <ErrorScreen message={s.message} />;
    case 'setup':
      return <SetupScreen onCreated={() => void loadStartup()} />;
    case 'ready':
      // A farm with logins shows nothing but the sign-in screen until
      // someone signs in.
      if (status.value?.loginsExist && !status.value.person) {
        return <SignIn farmName={farm.value?.name ?? ''} onSignedIn={() => void reloadFarm()} />;
      }
      return <Screens />;
  }
}
