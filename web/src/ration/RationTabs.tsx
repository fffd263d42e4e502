import { t } from '../i18n/locale';
import { hrefOf } from '../shell/router';

// "Rations" and "Feeds and prices": two screens, shown as tabs to a person
// who sees money.
export function RationTabs({ current }: { current: 'rations' | 'feeds' }) {
  return (
    <nav class="ration-tabs" aria-label={t('ration.title')}>
      <a href={hrefOf('/ration')} class={current === 'rations' ? 'tab current' : 'tab'} aria-current={current === 'rations' ? 'page' : undefined}>
        {t('ration.tabs.rations')}
      </a>
      <a href={hrefOf('/ration/feeds')} class={current === 'feeds' ? 'tab current' : 'tab'} aria-current={current === 'feeds' ? 'page' : undefined}>
        {t('ration.tabs.feeds')}
      </a>
    </nav>
  );
}
