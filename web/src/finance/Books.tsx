import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader } from '../shell/Page';
import { bookDate, localToday } from './bookDates';
import { getPeriod, type PeriodAnswer } from './booksApi';
import { EntriesCard } from './BooksEntries';
import './books.css';
import { BaseValuesCard, CloseBooksCard, DepreciationCard, StartingBalancesCard, StockCountCard } from './BooksCards';

type Load = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; period: PeriodAnswer };

export function booksSubtitle(lockedThrough: string | null): string {
  return lockedThrough ? t('books.closedUpTo', { date: bookDate(lockedThrough) }) : t('books.noPeriodClosed');
}

export function Books() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [version, setVersion] = useState(0);
  const today = localToday();
  const reload = () =>
    getPeriod().then(
      (period) => setLoad({ state: 'loaded', period }),
      (e: unknown) => setLoad({ state: 'failed', message: messageOf(e, t('books.couldNotLoad')) }),
    );
  useEffect(() => {
    void reload();
  }, []);
  if (load.state === 'loading') return <div class="page"><PageHeader title={t('books.title')} /><Loading /></div>;
  if (load.state === 'failed')
    return (
      <div class="page">
        <PageHeader title={t('books.title')} />
        <Card title={t('books.notAvailable')}><p class="error">{load.message}</p></Card>
      </div>
    );
  const { period } = load;
  const saved = () => {
    setVersion((v) => v + 1);
    void reload();
  };
  return (
    <div class="page">
      <PageHeader title={t('books.title')} description={booksSubtitle(period.lockedThrough)} />
      <StartingBalancesCard period={period} today={today} onSaved={saved} />
      <StockCountCard period={period} today={today} onSaved={saved} />
      <BaseValuesCard period={period} onSaved={saved} />
      <DepreciationCard today={today} onSaved={saved} />
      <CloseBooksCard period={period} today={today} onSaved={saved} />
      <EntriesCard version={version} onUndone={() => void reload()} />
    </div>
  );
}
