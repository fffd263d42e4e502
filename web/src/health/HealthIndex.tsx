import { t } from '../i18n/locale';
import { Card, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { DoNotSellCard } from './DoNotSellCard';
import './health.css';

// The way into the health screens, with the farm's "Do not sell" card.
export function HealthIndex() {
  return (
    <div class="page health">
      <PageHeader title={t('health.title')} />
      <DoNotSellCard />
      <div class="cards">
        <Card title={t('treat.title')}>
          <a class="button" href={hrefOf('/health/treatments')}>
            {t('treat.open')}
          </a>
        </Card>
        <Card title={t('breed.title')}>
          <a class="button" href={hrefOf('/health/breeding')}>
            {t('breed.open')}
          </a>
        </Card>
        <Card title={t('vacc.title')}>
          <a class="button" href={hrefOf('/health/vaccination')}>
            {t('vacc.open')}
          </a>
        </Card>
      </div>
    </div>
  );
}
