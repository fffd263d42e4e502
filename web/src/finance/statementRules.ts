import { monthName } from '../ui/dates';
import { financeLang } from './financeLang';
import type { AccountLedger, PartyKind, ReportName, StatementRow } from './financeApi';

// Dates are calendar days: worked out in UTC so the PC's zone never shifts them.
function day(iso: string): Date {
  const [y = 1970, m = 1, d = 1] = iso.split('-').map(Number);
  return new Date(Date.UTC(y, m - 1, d));
}
const iso = (d: Date) => d.toISOString().slice(0, 10);

export const REPORTS: ReportName[] = ['profit_loss', 'cash_book', 'ageing', 'balance_sheet', 'herd_value', 'ledger', 'trial_balance'];
export const PERIOD_REPORTS: ReportName[] = ['profit_loss', 'cash_book', 'herd_value', 'ledger'];

export function isPeriodReport(r: ReportName): boolean {
  return PERIOD_REPORTS.includes(r);
}

export function monthStart(today: string): string {
  return `${today.slice(0, 8)}01`;
}

export type Preset = 'thisMonth' | 'lastMonth' | 'thisYear';
export const PRESETS: Preset[] = ['thisMonth', 'lastMonth', 'thisYear'];

// The accounting year runs July to June.
export function presetRange(p: Preset, today: string): { from: string; to: string } {
  const d = day(today);
  if (p === 'thisMonth') return { from: monthStart(today), to: today };
  if (p === 'lastMonth') {
    const end = new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), 0));
    return { from: iso(new Date(Date.UTC(end.getUTCFullYear(), end.getUTCMonth(), 1))), to: iso(end) };
  }
  const startYear = d.getUTCMonth() >= 6 ? d.getUTCFullYear() : d.getUTCFullYear() - 1;
  return { from: `${startYear}-07-01`, to: today };
}

export function matchingPreset(from: string, to: string, today: string): Preset | null {
  return PRESETS.find((p) => {
    const r = presetRange(p, today);
    return r.from === from && r.to === to;
  }) ?? null;
}

// A date typed into "From" or "To": cleared keeps the old one, neither is
// after today, "From" is never after "To", and an earlier "To" takes
// "From" along.
export function choosePeriod(current: { from: string; to: string }, which: 'from' | 'to', typed: string, today: string): { from: string; to: string } {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(typed)) return current;
  const value = typed > today ? today : typed;
  if (which === 'from') return { from: value > current.to ? current.to : value, to: current.to };
  return { from: current.from > value ? value : current.from, to: value };
}

// The months a profit chart shows: every month the period touches (at most
// the last 12); a period inside one month shows the six months up to it.
export function chartMonths(from: string, to: string): { from: string; to: string; label: string }[] {
  const end = day(to);
  let start = day(from);
  const span = (end.getUTCFullYear() - start.getUTCFullYear()) * 12 + end.getUTCMonth() - start.getUTCMonth();
  if (span < 1) start = new Date(Date.UTC(end.getUTCFullYear(), end.getUTCMonth() - 5, 1));
  else if (span > 11) start = new Date(Date.UTC(end.getUTCFullYear(), end.getUTCMonth() - 11, 1));
  const months = [];
  for (let m = new Date(Date.UTC(start.getUTCFullYear(), start.getUTCMonth(), 1)); m <= end; m = new Date(Date.UTC(m.getUTCFullYear(), m.getUTCMonth() + 1, 1))) {
    const last = new Date(Date.UTC(m.getUTCFullYear(), m.getUTCMonth() + 1, 0));
    months.push({
      from: iso(m),
      to: iso(last < end ? last : end),
      label: monthName(m.getUTCMonth() + 1, { lang: financeLang.value }) + (m.getUTCMonth() === 0 || months.length === 0 ? ` ${m.getUTCFullYear()}` : ''),
    });
  }
  return months;
}

// The account page's columns: what adds to the balance's side goes under
// "Added", the rest under "Paid"; both without sign.
export function addedOrPaid(row: StatementRow, balance: number): { added: number | null; paid: number | null } {
  const adds = balance >= 0 ? row.change > 0 : row.change < 0;
  const amount = Math.abs(row.change);
  return adds ? { added: amount, paid: null } : { added: null, paid: amount };
}

// Which way a running balance points, in the person's own terms: a buyer
// owes the farm or has paid ahead; the farm owes a supplier, lender or
// worker, or has paid them ahead. Half a rupee either way is settled.
export type Direction = 'due' | 'advanceHeld' | 'farmOwes' | 'advanceGiven' | 'settled';
export function balanceDirection(kind: PartyKind, balance: number): Direction {
  if (Math.abs(balance) < 0.5) return 'settled';
  const paysTheFarm = kind === 'buyer' || kind === 'other';
  if (balance > 0) return paysTheFarm ? 'due' : 'advanceGiven';
  return kind === 'buyer' ? 'advanceHeld' : 'farmOwes';
}

export type FeedShareNote = 'good' | 'high' | 'middle';
export function feedSharePercent(share: number | null, feedCost: number): number | null {
  if (share === null || feedCost === 0) return null;
  return Math.round(share * 100);
}
export function feedShareNote(percent: number): FeedShareNote {
  if (percent <= 40) return 'good';
  if (percent >= 60) return 'high';
  return 'middle';
}

// Money in and out of the money accounts on each day from `from` to `to`
// (days without entries count 0), from a cash book.
export function dailyInOut(books: AccountLedger[], from: string, to: string): { date: string; in: number; out: number }[] {
  const byDay = new Map<string, { in: number; out: number }>();
  for (let d = day(from); iso(d) <= to; d = new Date(d.getTime() + 86_400_000)) byDay.set(iso(d), { in: 0, out: 0 });
  for (const b of books) {
    for (const l of b.lines) {
      const d = byDay.get(l.date);
      if (!d) continue;
      d.in += l.debit;
      d.out += l.credit;
    }
  }
  return [...byDay.entries()].map(([date, v]) => ({ date, ...v }));
}

// Amounts in a statement table: grouped, blank when 0.
export function cellAmount(n: number, grouped: (n: number) => string): string {
  return n === 0 ? '' : grouped(n);
}

// Totals "balance" when they differ by less than half a paisa.
export function balances(a: number, b: number): boolean {
  return Math.abs(a - b) < 0.005;
}
