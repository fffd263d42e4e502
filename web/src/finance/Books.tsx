import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Card, Loading, PageHeader } from '../shell/Page';
import { bookDate, localToday } from './bookDates';
import { getPeriod, type PeriodAnswer } from './booksApi';
import { BaseValuesCard, CloseBooksCard, DepreciationCard, StartingBalancesCard, StockCountCard } from './BooksCards';

type Load = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; period: PeriodAnswer };

export function booksSubtitle(lockedThrough: string | null): string {
  return lockedThrough ? `Closed up to ${bookDate(lockedThrough)}` : 'No period closed yet';
}

export function Books() {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const today = localToday();
  const reload = () =>
    getPeriod().then(
      (period) => setLoad({ state: 'loaded', period }),
      (e: unknown) => setLoad({ state: 'failed', message: messageOf(e, 'Could not load the books.') }),
    );
  useEffect(() => {
    void reload();
  }, []);
  if (load.state === 'loading') return <div class="page"><PageHeader title="Books" /><Loading /></div>;
  if (load.state === 'failed')
    return (
      <div class="page">
        <PageHeader title="Books" />
        <Card title="Books not available"><p class="error">{load.message}</p></Card>
      </div>
    );
  const { period } = load;
  const saved = () => void reload();
  return (
    <div class="page">
      <PageHeader title="Books" description={booksSubtitle(period.lockedThrough)} />
      <StartingBalancesCard today={today} onSaved={saved} />
      <StockCountCard period={period} today={today} onSaved={saved} />
      <BaseValuesCard period={period} onSaved={saved} />
      <DepreciationCard today={today} onSaved={saved} />
      <CloseBooksCard period={period} today={today} onSaved={saved} />
    </div>
  );
}
