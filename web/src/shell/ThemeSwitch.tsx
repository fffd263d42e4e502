import { t } from '../i18n/locale';
import { setThemePref, themePref, type ThemePref } from './theme';

const CHOICES: ThemePref[] = ['light', 'dark', 'system'];

export function ThemeSwitch() {
  const current = themePref.value;
  return (
    <div class="segmented" role="group" aria-label={t('shell.theme.label')}>
      {CHOICES.map((pref) => (
        <button type="button" key={pref} aria-pressed={current === pref} onClick={() => setThemePref(pref)}>
          {t(`shell.theme.${pref}`)}
        </button>
      ))}
    </div>
  );
}
