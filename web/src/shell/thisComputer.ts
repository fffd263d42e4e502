import { signal } from '@preact/signals';
import { t } from '../i18n/locale';
import { appInfo, isDesktop, type AppInfo } from '../host/bridge';
import type { DatabaseReport } from '../api/app';

// app_info is asked once; About shows it.
export const info = signal<AppInfo | null>(null);
let asked = false;
export function loadAppInfo(): void {
  if (asked) return;
  asked = true;
  void appInfo().then((i) => {
    info.value = i;
  });
}

export function kindTag(): string {
  return isDesktop() ? t('about.desktop') : t('about.preview');
}

export function storedIn(report: DatabaseReport): string {
  switch (report.storage) {
    case 'opfs':
      return t('about.storedOpfs');
    case 'idb':
      return t('about.storedIdb');
    default:
      return t('about.storedFile');
  }
}

export function shortClientId(report: DatabaseReport): string {
  return report.clientId.slice(0, 8);
}
