import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { seesHealth } from './access';
import { getWithdrawals, type Withdrawals } from './healthApi';
import { doNotSellBlocks } from './rules';
import './health.css';

// "Do not sell": shown while at least one animal (or, given `animalId`, this
// animal) is under a milk or meat withdrawal. Hidden for someone who does
// not see Health, and when the warnings cannot be read. Given `limit`, it
// lists that many animals and leads to the whole withdrawal register. A new
// `version` reads them again: the screen bumps it when it saves a record that
// may start one.
export function DoNotSellCard({
  animalId,
  limit,
  version = 0,
}: {
  animalId?: string;
  limit?: number;
  version?: number;
}) {
  const [w, setW] = useState<Withdrawals | null>(null);
  useEffect(() => {
    if (!seesHealth.value) return;
    getWithdrawals(animalId).then(setW, () => setW(null));
  }, [animalId, version]);
  if (!w || w.warnings.length === 0) return null;
  const blocks = doNotSellBlocks(w.warnings, w.today);
  const shown = limit === undefined ? blocks : blocks.slice(0, limit);
  return (
    <Card title={t('withdrawal.card.title')} class="do-not-sell">
      {shown.map((b) => (
        <div key={b.animalId} class="do-not-sell-block">
          <strong>{b.tag}</strong>
          {b.milk && (
            <p>
              <span class="dns-kind">{t('withdrawal.card.milk')}</span> {t('withdrawal.card.milkUntil')} {b.milk}
            </p>
          )}
          {b.meat && (
            <p>
              <span class="dns-kind">{t('withdrawal.card.meat')}</span> {t('withdrawal.card.meatUntil')} {b.meat}
            </p>
          )}
        </div>
      ))}
      {shown.length < blocks.length && (
        <p>
          <a class="see-all" href={hrefOf('/health/treatments?withdrawal')}>
            {t('withdrawal.card.seeAll', { count: blocks.length })}
          </a>
        </p>
      )}
      <p class="muted">{t('withdrawal.card.why')}</p>
    </Card>
  );
}
