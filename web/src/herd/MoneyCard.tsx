import { formatDay } from '../ui/dates';
import { useEffect, useState } from 'preact/hooks';
import { ApiError, messageOf } from '../api/client';
import { rupees } from '../finance/bookDates';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { getAnimalMoney, type AnimalMoney } from './herdApi';
import { memoWords } from '../ui/memoWords';

type Load = { state: 'loading' } | { state: 'hidden' } | { state: 'failed'; message: string } | { state: 'loaded'; money: AnimalMoney };

// The animal's entries in the books. Shown once the books answer: where they
// cannot say (no such route, or no right to the books) the card stays away.
export function MoneyCard({ animalId, version }: { animalId: string; version: number }) {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  useEffect(() => {
    getAnimalMoney(animalId).then(
      (money) => setLoad({ state: 'loaded', money }),
      (e: unknown) =>
        setLoad(
          e instanceof ApiError && (e.status === 404 || e.status === 403)
            ? { state: 'hidden' }
            : { state: 'failed', message: messageOf(e, t('animals.loadFailed')) },
        ),
    );
  }, [animalId, version]);
  if (load.state === 'loading' || load.state === 'hidden') return null;
  return (
    <Card title={t('animals.money.title')} class="money-card">
      {load.state === 'failed' && <p class="error">{load.message}</p>}
      {load.state === 'loaded' && <MoneyEntries money={load.money} />}
    </Card>
  );
}

function MoneyEntries({ money }: { money: AnimalMoney }) {
  return (
    <>
      {money.value > 0 && <p>{t('animals.money.value', { value: rupees(money.value).replace(/^Rs /, '') })}</p>}
      {money.entries.length === 0 ? (
        <p class="muted">{t('animals.money.none')}</p>
      ) : (
        <ul class="money-list">
          {money.entries.map((e) => {
            const text = (
              <>
                <span>{formatDay(e.date, { year: true })}</span> <span>{e.memo ? memoWords(e.memo, t) : e.kind.replace(/_/g, ' ')}</span> <strong>{rupees(e.amount)}</strong>
              </>
            );
            return (
              <li key={e.id} class={e.reversed ? 'reversed' : undefined}>
                {e.reversed ? (
                  <>
                    <s>{text}</s> <span class="visually-hidden">{t('animals.money.reversed')}</span>
                  </>
                ) : (
                  text
                )}
              </li>
            );
          })}
        </ul>
      )}
    </>
  );
}
