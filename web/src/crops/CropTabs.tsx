import { t } from '../i18n/locale';
import { hrefOf } from '../shell/router';

const TABS: [path: string, key: string][] = [
  ['/crops', 'crops.tabs.plan'],
  ['/crops/costs', 'crops.tabs.costs'],
  ['/crops/accounts', 'crops.tabs.accounts'],
  ['/crops/budget', 'crops.tabs.budget'],
];

// The crop screens' sections; only for a person who sees crop money.
export function CropTabs({ current, money }: { current: string; money: boolean }) {
  if (!money) return null;
  return (
    <nav class="crop-tabs no-print" aria-label={t('crops.tabs.label')}>
      {TABS.map(([path, key]) => (
        <a key={path} href={hrefOf(path)} aria-current={path === current ? 'page' : undefined}
          class={path === current ? 'tab current' : 'tab'}>
          {t(key)}
        </a>
      ))}
    </nav>
  );
}

export function PrintButton() {
  return <button type="button" class="no-print" onClick={() => window.print()}>{t('crops.print')}</button>;
}
