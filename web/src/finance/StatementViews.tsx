import type { ComponentChildren } from 'preact';
import { Card } from '../shell/Page';
import { bookDate } from './bookDates';
import type { AccountLedger, AgeingRow, AmountRow, ReportAnswer } from './financeApi';
import { accountName, ft } from './financeLang';
import { grouped, rs } from './money';
import { ProfitChart } from './ProfitChart';
import { balances, cellAmount, feedShareNote, feedSharePercent } from './statementRules';
import { memoWords } from '../ui/memoWords';

type Answer<R extends ReportAnswer['report']> = Extract<ReportAnswer, { report: R }>;
const blankIfZero = (n: number) => cellAmount(n, grouped);

function Table({ head, children, foot }: { head: (string | [string, 'num'])[]; children: ComponentChildren; foot?: ComponentChildren }) {
  return (
    <table class="statement-table">
      <thead>
        <tr>{head.map((h) => (typeof h === 'string' ? <th scope="col" key={h}>{h}</th> : <th scope="col" key={h[0]} class="num">{h[0]}</th>))}</tr>
      </thead>
      <tbody>{children}</tbody>
      {foot && <tfoot>{foot}</tfoot>}
    </table>
  );
}

function AmountSection({ title, rows, totalLabel, total }: { title: string; rows: AmountRow[]; totalLabel: string; total: number }) {
  return (
    <section class="statement-section">
      <h3>{title}</h3>
      {rows.length === 0 ? (
        <p class="muted">{ft('finance.reports.nothing')}</p>
      ) : (
        <Table head={[ft('finance.col.account'), [ft('finance.col.amount'), 'num']]}
          foot={<tr><th scope="row">{totalLabel}</th><td class="num">{rs(total)}</td></tr>}>
          {rows.map((r) => <tr key={r.code + r.name}><td>{accountName(r.code, r.name)}</td><td class="num">{grouped(r.amount)}</td></tr>)}
        </Table>
      )}
    </section>
  );
}

function ProfitLoss({ a }: { a: Answer<'profit_loss'> }) {
  const m = a.milk;
  const share = feedSharePercent(m.feedShare, m.feedCost);
  // Price and cost per litre as the books work them out, to the paisa and not grouped.
  const money = (n: number | null) => (n === null ? '—' : String(n));
  // A cost per litre says what it divides: the litres sold in the books, or
  // the litres in the milk records; "—" without litres or without costs.
  const perLitre = (n: number | null) => (n === null || a.totalExpenses === 0 ? '—' : `Rs ${money(n)}`);
  return (
    <>
      <Card title={ft('finance.reports.name.profit_loss')} class="statement-card">
        <AmountSection title={ft('finance.income')} rows={a.income} totalLabel={ft('finance.reports.totalIncome')} total={a.totalIncome} />
        <AmountSection title={ft('finance.costs')} rows={a.expenses} totalLabel={ft('finance.reports.totalCosts')} total={a.totalExpenses} />
        <p class={`result-line amount ${a.profit < 0 ? 'critical' : 'good'}`}>
          <strong>{ft(a.profit < 0 ? 'finance.loss' : 'finance.profit')}</strong> <strong>{rs(Math.abs(a.profit))}</strong>
        </p>
      </Card>
      <Card title={ft('finance.reports.milkNumbers')} class="statement-card">
        <dl class="figures">
          <dt>{ft('finance.milkSold')}</dt><dd class="amount">{`${grouped(m.litres)} L`}</dd>
          <dt>{ft('finance.reports.averagePrice')}</dt><dd class="amount">{m.pricePerLitre === null ? '—' : ft('finance.reports.perLitre', { price: money(m.pricePerLitre) })}</dd>
          <dt>{ft('finance.reports.costPerLitre')}</dt>
          <dd class="amount">
            {perLitre(m.costPerLitre)}
            <span class="figure-note">{ft('finance.reports.costPerLitreSoldBasis', { litres: grouped(m.litres) })}</span>
          </dd>
          <dt>{ft('finance.reports.milkProduced')}</dt><dd class="amount">{`${grouped(m.litresProduced)} L`}</dd>
          <dt>{ft('finance.reports.costPerLitreProduced')}</dt>
          <dd class="amount">
            {perLitre(m.costPerLitreProduced)}
            <span class="figure-note">{ft('finance.reports.costPerLitreProducedBasis', { litres: grouped(m.litresProduced) })}</span>
          </dd>
          <dt>{ft('finance.reports.feedCost')}</dt><dd class="amount">{rs(m.feedCost)}</dd>
          <dt>{ft('finance.reports.feedShare')}</dt>
          <dd class="amount">{share === null ? '—' : `${share}% · ${ft(`finance.reports.feedShareNote.${feedShareNote(share)}`)}`}</dd>
          <dt>{ft('finance.reports.afterFeed')}</dt><dd class="amount">{rs(m.incomeOverFeedCost)}</dd>
        </dl>
      </Card>
      <ProfitChart from={a.from} to={a.to} />
    </>
  );
}

function LedgerCard({ l, cash }: { l: AccountLedger; cash: boolean }) {
  return (
    <Card title={accountName(l.account.code, l.account.name)} class="statement-card">
      <p class="muted">{ft('finance.reports.openingClosing', { opening: rs(l.opening), closing: rs(l.closing) })}</p>
      {l.lines.length === 0 ? (
        <p class="muted">{ft('finance.reports.noLines')}</p>
      ) : (
        <Table head={[ft('finance.col.date'), ft('finance.col.no'), ft('finance.col.details'), [ft(cash ? 'finance.col.in' : 'finance.col.debit'), 'num'], [ft(cash ? 'finance.col.out' : 'finance.col.credit'), 'num'], [ft('finance.col.balance'), 'num']]}>
          {l.lines.map((x, i) => (
            <tr key={i}>
              <td>{bookDate(x.date, true)}</td>
              <td class="num">{x.voucher_no}</td>
              <td>{[x.memo ? memoWords(x.memo, ft) : ft('finance.entry'), x.party].filter(Boolean).join(' · ')}</td>
              <td class="num">{blankIfZero(x.debit)}</td>
              <td class="num">{blankIfZero(x.credit)}</td>
              <td class="num">{grouped(x.balance)}</td>
            </tr>
          ))}
        </Table>
      )}
    </Card>
  );
}

function TrialBalance({ a }: { a: Answer<'trial_balance'> }) {
  const ok = balances(a.totalDebit, a.totalCredit);
  return (
    <Card title={ft('finance.reports.name.trial_balance')} class="statement-card">
      <p class={ok ? 'good' : 'critical'}>{ft(ok ? 'finance.reports.booksBalance' : 'finance.reports.booksDoNotBalance')}</p>
      <Table head={[ft('finance.col.code'), ft('finance.col.account'), [ft('finance.col.debit'), 'num'], [ft('finance.col.credit'), 'num']]}
        foot={<tr><th scope="row" colSpan={2}>{ft('finance.reports.total')}</th><td class="num">{grouped(a.totalDebit)}</td><td class="num">{grouped(a.totalCredit)}</td></tr>}>
        {a.rows.map((r) => (
          <tr key={r.code}><td>{r.code}</td><td>{accountName(r.code, r.name)}</td><td class="num">{blankIfZero(r.debit)}</td><td class="num">{blankIfZero(r.credit)}</td></tr>
        ))}
      </Table>
    </Card>
  );
}

function BalanceSheet({ a }: { a: Answer<'balance_sheet'> }) {
  const other = a.totalLiabilities + a.totalEquity;
  return (
    <>
      <Card title={ft('finance.reports.whatFarmHas')} class="statement-card">
        <AmountSection title={ft('finance.reports.assets')} rows={a.assets} totalLabel={ft('finance.reports.totalAssets')} total={a.totalAssets} />
      </Card>
      <Card title={ft('finance.reports.whatFarmOwes')} class="statement-card">
        <AmountSection title={ft('finance.reports.liabilities')} rows={a.liabilities} totalLabel={ft('finance.reports.totalLiabilities')} total={a.totalLiabilities} />
        <AmountSection title={ft('finance.reports.ownersShare')} rows={a.equity} totalLabel={ft('finance.reports.totalOwnersShare')} total={a.totalEquity} />
      </Card>
      <p class={`result-line ${balances(a.totalAssets, other) ? 'good' : 'critical'}`}>
        {balances(a.totalAssets, other)
          ? ft('finance.reports.balanced', { amount: rs(a.totalAssets) })
          : ft('finance.reports.notBalanced', { assets: rs(a.totalAssets), other: rs(other) })}
      </p>
    </>
  );
}

function AgeingTable({ title, rows, none }: { title: string; rows: AgeingRow[]; none: string }) {
  const bucket = (n: number, late: boolean) => <td class={`num ${late && n !== 0 ? 'critical' : ''}`}>{blankIfZero(n)}</td>;
  return (
    <Card title={title} class="statement-card">
      {rows.length === 0 ? (
        <p class="muted">{none}</p>
      ) : (
        <Table head={[ft('finance.col.name'), [ft('finance.col.days0to7'), 'num'], [ft('finance.col.days8to30'), 'num'], [ft('finance.col.days31to60'), 'num'], [ft('finance.col.over60'), 'num'], [ft('finance.reports.total'), 'num']]}>
          {rows.map((r) => (
            <tr key={r.party_id}>
              <td><a href={`#/finance/parties/${encodeURIComponent(r.party_id)}`}>{r.name}</a></td>
              {bucket(r.current, false)}
              {bucket(r.month, false)}
              {bucket(r.twoMonths, false)}
              {bucket(r.older, true)}
              <td class="num">{grouped(r.total)}</td>
            </tr>
          ))}
        </Table>
      )}
    </Card>
  );
}

function HerdValue({ a }: { a: Answer<'herd_value'> }) {
  const t = a.total;
  return (
    <Card title={ft('finance.reports.name.herd_value')} description={ft('finance.reports.herdValueNote')} class="statement-card">
      <Table head={[ft('finance.col.group'), [ft('finance.col.atStart'), 'num'], [ft('finance.col.added'), 'num'], [ft('finance.col.removed'), 'num'], [ft('finance.col.atEnd'), 'num']]}
        foot={<tr><th scope="row">{ft('finance.reports.total')}</th><td class="num">{grouped(t.opening)}</td><td class="num">{grouped(t.added)}</td><td class="num">{grouped(t.removed)}</td><td class="num">{grouped(t.closing)}</td></tr>}>
        {a.rows.map((r) => (
          <tr key={r.code}><td>{accountName(r.code, r.name)}</td><td class="num">{grouped(r.opening)}</td><td class="num">{grouped(r.added)}</td><td class="num">{grouped(r.removed)}</td><td class="num">{grouped(r.closing)}</td></tr>
        ))}
      </Table>
    </Card>
  );
}

export function StatementView({ answer: a }: { answer: ReportAnswer }) {
  switch (a.report) {
    case 'profit_loss':
      return <ProfitLoss a={a} />;
    case 'cash_book':
      return <>{a.books.map((b) => <LedgerCard key={b.account.code} l={b} cash />)}</>;
    case 'ledger':
      return <LedgerCard l={a.ledger} cash={false} />;
    case 'trial_balance':
      return <TrialBalance a={a} />;
    case 'balance_sheet':
      return <BalanceSheet a={a} />;
    case 'ageing':
      return (
        <>
          <AgeingTable title={ft('finance.receivables')} rows={a.theyOweMe} none={ft('finance.reports.noReceivables')} />
          <AgeingTable title={ft('finance.payables')} rows={a.iOwe} none={ft('finance.reports.noPayables')} />
        </>
      );
    case 'herd_value':
      return <HerdValue a={a} />;
  }
}
