import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import type { Listing } from './Backups';
import { backupNameDate, sizeText } from './format';

export function BackupList({ listing, canCopy, onCopy }: { listing: Listing; canCopy: boolean; onCopy: (name: string) => void }) {
  const list = listing.state === 'listed' ? listing.list.backups : listing.state === 'looking' ? (listing.last?.backups ?? null) : null;
  return (
    <Card title={t('backups.list.title')} class="backup-list">
      {listing.state === 'failed' && <p class="error">{listing.message}</p>}
      {list?.length === 0 && (
        <div class="empty">
          <p>
            <strong>{t('backups.list.none')}</strong>
          </p>
          <p class="muted">{t('backups.list.noneHint')}</p>
        </div>
      )}
      {list && list.length > 0 && (
        <table class="backup-table">
          <thead>
            <tr>
              <th scope="col">{t('backups.list.made')}</th>
              <th scope="col">{t('backups.list.size')}</th>
              <th scope="col">
                <span class="visually-hidden">{t('backups.list.copy')}</span>
              </th>
            </tr>
          </thead>
          <tbody>
            {list.map((b) => (
              <tr key={b.name}>
                <td>
                  <div>{backupNameDate(b.name) ?? b.name}</div>
                  <div class="muted backup-name">{b.name}</div>
                </td>
                <td>{sizeText(b.size)}</td>
                <td>
                  <button type="button" disabled={!canCopy} onClick={() => onCopy(b.name)} aria-label={`${t('backups.list.copy')}: ${b.name}`}>
                    {t('backups.list.copy')}
                  </button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <p class="muted">{t('backups.list.howToRestore')}</p>
    </Card>
  );
}
