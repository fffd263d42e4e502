import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../herd/access';
import { atLeast } from '../shell/gate';
import { person } from '../shell/layout';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { litresText } from './format';
import { listRecords } from './milkApi';
import { animalsMilked, litresByDay, type MilkRecord } from './rules';

// Home's milk card: today's litres and how many animals were milked.
export function MilkTodayCard() {
  const [records, setRecords] = useState<MilkRecord[] | null>(null);
  const sees = atLeast(person.value.access.milk, 'view');
  const today = farmToday();
  useEffect(() => {
    if (!sees) return;
    listRecords(today, today).then((r) => setRecords(r.records), () => setRecords([]));
  }, [sees, today]);
  if (!sees) return null;
  return (
    <Card title={t('milk.home.title')} class="milk-home">
      {records === null ? (
        <p class="muted">…</p>
      ) : (
        <>
          <p class="milk-big">{litresText(litresByDay(records).get(today) ?? 0)}</p>
          <p class="muted">{t('milk.home.animals', { count: animalsMilked(records, today) })}</p>
        </>
      )}
      <a href={hrefOf('/milk')}>{t('milk.home.open')}</a>
    </Card>
  );
}
