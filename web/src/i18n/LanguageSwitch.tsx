import { useId } from 'preact/hooks';
import { LANGUAGES } from './languages';
import { locale, setLocale, t } from './locale';

export function LanguageSwitch({ class: className }: { class?: string }) {
  // Each switch on the page is its own radio group.
  const name = useId();
  const current = locale.value;
  return (
    <div role="radiogroup" aria-label={t('language.label')} class={`segmented ${className ?? ''}`}>
      {LANGUAGES.map(({ code, name: own }) => (
        <label key={code} class={code === current ? 'chosen' : undefined}>
          <input
            type="radio"
            name={name}
            value={code}
            checked={code === current}
            onChange={() => {
              if (code !== locale.value) setLocale(code);
            }}
          />
          <span lang={code}>{own}</span>
        </label>
      ))}
    </div>
  );
}
