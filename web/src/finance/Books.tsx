import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader } from '../shell/Page';
import { farm } from '../shell/startup';
import { farmToday } from '../ui/farmToday';
import { useLoad } from '../ui/useLoad';
import { bookDate } from './bookDates';
import { getPeriod } from './booksApi';
import { EntriesCard } from './BooksEntries';
import './books.css';
import { BaseValuesCard, CloseBooksCard, DepreciationCard, StartingBalancesCard, StockCountCard } from './BooksCards';

export function booksSubtitle(lockedThrough: string | null): string {
  return lockedThrough ? t('books.closedUpTo', { date: bookDate(lockedThrough) }) : t('books.noPeriodClosed');
}

export function Books() {
  const { loaded, reload } = useLoad(getPeriod, t('books.couldNotLoad'));
  const [version, setVersion] = useState(0);
  // The books keep the farm's days, whatever zone this PC is set to.
  const today = farmToday(farm.value?.timezone);
  if (loaded.state === 'loading') return <div class="page"><PageHeader title={t('books.title')} /><Loading /></div>;
  if (loaded.state === 'failed')
    return (
      <div class="page">
        <PageHeader title={t('books.title')} />
        <Card title={t('books.notAvailable')}><p class="error">{loaded.message}</p></Card>
      </div>
    );
  const period = loaded.value;
  const saved = () => {
    setVersion((v) => v + 1);
    reload();
  };
  return (
    <div class="page">
      <PageHeader title={t('books.title')} description={booksSubtitle(period.lockedThrough)} />
      <StartingBalancesCard period={period} today={today} onSaved={saved} />
      <StockCountCard period={period} today={today} onSaved={saved} />
      <BaseValuesCard period={period} onSaved={saved} />
      <DepreciationCard today={today} onSaved={saved} />
      <CloseBooksCard period={period} today={today} onSaved={saved} />
      <EntriesCard version={version} onUndone={reload} />
    </div>
  );
}
