import { computed } from '@preact/signals';
import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { useAnimals } from '../herd/useAnimals';
import { atLeast } from '../shell/gate';
import { person } from '../ui/person';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { farm } from '../shell/startup';
import { weekdayDate } from './format';
import { LastSevenDays } from './LastSevenDays';
import { MilkImportCard } from './MilkImport';
import { MilkToday } from './MilkToday';
import { PhotoRead } from './PhotoRead';
import { RecordMilk } from './RecordMilk';
import { RegisterSheet } from './RegisterSheet';
import { listedAnimals, sessionForHour, type Session } from './rules';
import { useMilkDay } from './useMilkDay';
import { WhereMilkWent } from './WhereMilkWent';
import { milkWithdrawals } from './withdrawal';
import './milk.css';

const recordsMilk = computed(() => atLeast(person.value.access.milk, 'record'));
const seesSales = computed(() => atLeast(person.value.access.finance, 'view'));

export function Milk() {
  const today = farmToday();
  const [day, setDay] = useState(today);
  const [session, setSession] = useState<Session>(sessionForHour(new Date().getHours()));
  const [load] = useAnimals();
  const [data, reload] = useMilkDay(today, day);

  const header = <PageHeader title={t('milk.title')} description={weekdayDate(today)}
    actions={<button type="button" onClick={() => window.print()}>{t('milk.sheet.print')}</button>} />;
  if (load.state === 'loading' || !data) return <div class="page">{header}<Loading /></div>;
  if (load.state === 'failed' || data.failed)
    return <div class="page">{header}<p class="error" role="alert">{load.state === 'failed' ? load.message : data.failed}</p></div>;

  const animals = load.animals;
  return (
    <div class="page milk">
      {header}
      <div class="cards">
        <MilkToday records={data.week} today={today} listed={listedAnimals(animals, false).shown.length} />
        <RecordMilk animals={animals} records={data.day} day={day} today={today} session={session}
          canRecord={recordsMilk.value} onDay={setDay} onSession={setSession} onSaved={reload}
          withdrawals={milkWithdrawals(data.balance?.withdrawals ?? [])} zone={farm.value?.timezone ?? 'UTC'} />
        <LastSevenDays records={data.week} today={today} />
        {data.balance && <WhereMilkWent balance={data.balance} today={today} canRecord={recordsMilk.value} onSaved={reload} />}
        {seesSales.value && (
          <Card class="milk-sales-link">
            <a href={hrefOf('/milk/sales')}><strong>{t('milk.sales.link')}</strong></a>
            <p class="muted">{t('milk.sales.hint')}</p>
          </Card>
        )}
        {recordsMilk.value && (
          <PhotoRead animals={animals} records={data.day} day={day} session={session} today={today} onSaved={reload} />
        )}
        {recordsMilk.value && <MilkImportCard defaultDate={day} onSaved={reload} />}
      </div>
      <RegisterSheet animals={animals} />
    </div>
  );
}
