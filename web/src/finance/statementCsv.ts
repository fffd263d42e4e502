import { csvText } from '../ui/tableRules';
import type { AccountLedger, AmountRow, ReportAnswer } from './financeApi';

// A statement as a spreadsheet: the figures as plain numbers to two
// decimals (a spreadsheet groups them itself), one table after another.
const n = (x: number) => x.toFixed(2);
const blank = (x: number) => (x === 0 ? '' : n(x));

function ledgerRows(l: AccountLedger): string[][] {
  return [
    [`${l.account.code} ${l.account.name}`, '', 'Opening', '', '', n(l.opening)],
    ...l.lines.map((x) => [x.date, String(x.voucher_no), [x.memo ?? '', x.party ?? ''].filter(Boolean).join(' · '), blank(x.debit), blank(x.credit), n(x.balance)]),
    [`${l.account.code} ${l.account.name}`, '', 'Closing', '', '', n(l.closing)],
  ];
}

function amountRows(section: string, rows: AmountRow[], totalLabel: string, total: number): string[][] {
  return [...rows.map((r) => [section, r.code, r.name, n(r.amount)]), [section, '', totalLabel, n(total)]];
}

export function statementCsv(a: ReportAnswer): string {
  switch (a.report) {
    case 'profit_loss':
      return csvText(['Section', 'Code', 'Account', 'Amount'], [
        ...amountRows('Income', a.income, 'Total income', a.totalIncome),
        ...amountRows('Costs', a.expenses, 'Total costs', a.totalExpenses),
        ['', '', a.profit >= 0 ? 'Profit (before tax)' : 'Loss (before tax)', n(Math.abs(a.profit))],
      ]);
    case 'cash_book':
      return csvText(['Date', 'No.', 'Details', 'In', 'Out', 'Balance'], a.books.flatMap((b) => ledgerRows(b)));
    case 'ledger':
      return csvText(['Date', 'No.', 'Details', 'Debit', 'Credit', 'Balance'], ledgerRows(a.ledger));
    case 'trial_balance':
      return csvText(['Code', 'Account', 'Debit', 'Credit'], [
        ...a.rows.map((r) => [r.code, r.name, blank(r.debit), blank(r.credit)]),
        ['', 'Total', n(a.totalDebit), n(a.totalCredit)],
      ]);
    case 'balance_sheet':
      return csvText(['Section', 'Code', 'Account', 'Amount'], [
        ...amountRows('Assets', a.assets, 'Total assets', a.totalAssets),
        ...amountRows('Liabilities', a.liabilities, 'Total liabilities', a.totalLiabilities),
        ...amountRows("Owner's share", a.equity, "Total owner's share", a.totalEquity),
      ]);
    case 'ageing':
      return csvText(['Side', 'Name', '0-7 days', '8-30', '31-60', 'Over 60', 'Total'], [
        ...a.theyOweMe.map((r) => ['Receivable', r.name, blank(r.current), blank(r.month), blank(r.twoMonths), blank(r.older), n(r.total)]),
        ...a.iOwe.map((r) => ['Payable', r.name, blank(r.current), blank(r.month), blank(r.twoMonths), blank(r.older), n(r.total)]),
      ]);
    case 'herd_value':
      return csvText(['Group', 'At start', 'Added', 'Removed', 'At end'], [
        ...a.rows.map((r) => [r.name, n(r.opening), n(r.added), n(r.removed), n(r.closing)]),
        ['Total', n(a.total.opening), n(a.total.added), n(a.total.removed), n(a.total.closing)],
      ]);
  }
}

export function csvName(a: ReportAnswer): string {
  const period = a.report === 'profit_loss' || a.report === 'cash_book' || a.report === 'herd_value' || a.report === 'ledger' ? `${a.from}-to-${a.to}` : `as-at-${a.to}`;
  const extra = a.report === 'ledger' ? `-${a.ledger.account.code}` : '';
  return `${a.report.replace('_', '-')}${extra}-${period}.csv`;
}
