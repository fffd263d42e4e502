import { setThemePref, themePref, type ThemePref } from './theme';

const CHOICES: [ThemePref, string][] = [
  ['light', 'Light'],
  ['dark', 'Dark'],
  ['system', 'System'],
];

export function ThemeSwitch() {
  const current = themePref.value;
  return (
    <div class="segmented" role="group" aria-label="Theme">
      {CHOICES.map(([pref, label]) => (
        <button type="button" key={pref} aria-pressed={current === pref} onClick={() => setThemePref(pref)}>
          {label}
        </button>
      ))}
    </div>
  );
}
