// Home's tiles speak the page's language; the finance screens keep their own.
import { t } from '../i18n/locale';
import { useEffect, useState } from 'preact/hooks';
import { atLeast } from '../shell/gate';
import { FigureTile } from '../shell/HomeParts';
import { person } from '../ui/person';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { today as farmToday } from '../ui/today';
import { sharedRead } from '../ui/sharedRead';
import { getSummary, type Summary } from './financeApi';
import { cents, rs } from './money';

// The month so far, read once per visit for Home's money tiles and month
// card; a failed read counts as empty.
function useMonthSummary(): { summary: Summary | null | 'failed'; sees: boolean } {
  const [summary, setSummary] = useState<Summary | null | 'failed'>(null);
  const sees = atLeast(person.value.access.finance, 'view');
  const today = farmToday();
  useEffect(() => {
    if (!sees) return;
    const from = `${today.slice(0, 8)}01`;
    sharedRead(`finance-month:${from}:${today}`, () => getSummary(from, today)).then(setSummary, () => setSummary('failed'));
  }, [sees, today]);
  return { summary, sees };
}

const EMPTY: Summary = { money: { cash: 0, bank: 0, wallet: 0 }, parties: [], theyOweMe: 0, iOwe: 0, month: { income: 0, expense: 0, profit: 0 }, recent: [] };

// Cash, bank and mobile wallet together, summed in paise.
export function moneyInHand(m: Summary['money']): number {
  return (cents(m.cash) + cents(m.bank) + cents(m.wallet)) / 100;
}

export function MoneyTiles() {
  const { summary, sees } = useMonthSummary();
  if (!sees) return null;
  const s = summary === 'failed' ? EMPTY : summary;
  return (
    <>
      <FigureTile
        class="money-home"
        label={t('finance.moneyInHand')}
        href="/finance"
        value={s ? rs(moneyInHand(s.money)) : '…'}
        hint={s && `${t('finance.cash')} ${rs(s.money.cash)} · ${t('finance.bank')} ${rs(s.money.bank)}`}
      />
      <FigureTile class="receivables-home" label={t('finance.receivables')} href="/finance" value={s ? rs(s.theyOweMe) : '…'} hint={s && `${t('finance.payables')} ${rs(s.iOwe)}`} />
    </>
  );
}

// Home's "This month": income, costs and the result before tax.
export function ThisMonthCard() {
  const { summary, sees } = useMonthSummary();
  if (!sees) return null;
  const s = summary === 'failed' ? EMPTY : summary;
  const profit = s?.month.profit ?? 0;
  return (
    <Card title={t('finance.thisMonth')} class="month-home">
      {s ? (
        <dl class="month-figures">
          <dt>{t('finance.income')}</dt>
          <dd>{rs(s.month.income)}</dd>
          <dt>{t('finance.costs')}</dt>
          <dd>{rs(s.month.expense)}</dd>
          <dt>{profit < 0 ? t('finance.loss') : t('finance.profit')}</dt>
          <dd class={profit < 0 ? 'error' : 'success'}>{rs(Math.abs(profit))}</dd>
        </dl>
      ) : (
        <p class="muted">…</p>
      )}
      <a href={hrefOf('/finance')}>{t('home.openFinance')}</a>
    </Card>
  );
}
