import { useEffect } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, PageHeader, Tag } from './Page';
import { farm, status } from './startup';
import { info, kindTag, loadAppInfo, shortClientId, storedIn } from './thisComputer';

export function About() {
  useEffect(loadAppInfo, []);
  const i = info.value;
  const report = status.value?.report ?? null;
  const name = farm.value?.name ?? '';
  return (
    <div class="page">
      <PageHeader title="About" description="The version installed on this computer" />
      <div class="cards">
        <Card title="Velmora">
          <p class="about-version">
            Version {i ? i.version : '…'} <Tag>{kindTag()}</Tag>
          </p>
          {i && (
            <p class="about-computer">
              Computer: {i.os} {i.arch}
              {i.identifier ? ` · app ${i.identifier}` : ''}
            </p>
          )}
        </Card>
        <Card title="Your records on this computer">
          <p class="about-farm">Farm {name}</p>
          {report && (
            <p class="about-database">
              Database {shortClientId(report)} · {report.tables} tables · stored in {storedIn(report)}
            </p>
          )}
          <p class="about-standalone">{t('about.standalone')}</p>
          <p class="muted">
            To update, run the newer setup file over this one (from a USB stick is fine). Your records stay on this computer and are still
            here afterwards; open this page to see the new version.
          </p>
        </Card>
      </div>
    </div>
  );
}
