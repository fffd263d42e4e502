import { useEffect } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, PageHeader, Tag } from './Page';
import { farm, status } from './startup';
import { isDesktop } from '../host/bridge';
import { info, kindTag, loadAppInfo, shortClientId, storedIn } from './thisComputer';

export function About() {
  useEffect(loadAppInfo, []);
  const i = info.value;
  const report = status.value?.report ?? null;
  const name = farm.value?.name ?? '';
  // The browser preview has no installed version or computer to name.
  const desktop = isDesktop();
  return (
    <div class="page">
      <PageHeader title={t('nav.about')} description={t('about.pageHint')} />
      <div class="cards">
        <Card title={t('about.appName')}>
          <p class="about-version">
            {t('about.version', { version: !i ? '…' : desktop ? i.version : t('about.previewVersion') })} <Tag>{kindTag()}</Tag>
          </p>
          {i && desktop && (
            <p class="about-computer">
              {t('about.computer', { os: i.os, arch: i.arch })}
              {i.identifier ? ` · ${t('about.app', { id: i.identifier })}` : ''}
            </p>
          )}
        </Card>
        <Card title={t('about.records')}>
          <p class="about-farm">{t('about.farm', { name })}</p>
          {report && (
            <p class="about-database">
              {t('about.database', { id: shortClientId(report), tables: report.tables, where: storedIn(report) })}
            </p>
          )}
          <p class="about-standalone">{t('about.standalone')}</p>
          <p class="muted">{t('about.update')}</p>
        </Card>
      </div>
    </div>
  );
}
