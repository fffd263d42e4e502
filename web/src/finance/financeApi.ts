import { request } from '../api/client';
import type { RecentEntry } from './booksApi';

export type PartyKind = 'buyer' | 'supplier' | 'lender' | 'staff' | 'other';
export type MoneyWith = 'cash' | 'bank' | 'wallet';

export interface Party {
  id: string;
  kind: PartyKind;
  name: string;
  phone: string | null;
  balance: number;
}

export interface Summary {
  money: { cash: number; bank: number; wallet: number };
  parties: Party[];
  theyOweMe: number;
  iOwe: number;
  month: { income: number; expense: number; profit: number };
  recent: RecentEntry[];
}

export interface StatementRow {
  entry_id: string;
  voucher_no: number;
  date: string;
  memo: string | null;
  change: number;
  quantity: number | null;
  unit: string | null;
  balance: number;
}

export interface PartyAccount {
  party: Party;
  farmName: string;
  statement: StatementRow[];
}

const q = (params: Record<string, string | undefined>) => {
  const s = new URLSearchParams();
  for (const [k, v] of Object.entries(params)) if (v !== undefined && v !== '') s.set(k, v);
  const text = s.toString();
  return text ? `?${text}` : '';
};
const idPath = (id: string) => encodeURIComponent(id);

export const getSummary = (from: string, to: string) => request<Summary>('GET', `/api/finance/summary${q({ from, to })}`);
export const getParty = (id: string) => request<PartyAccount>('GET', `/api/finance/parties/${idPath(id)}`);
export const savePhone = (id: string, phone: string | null) =>
  request<{ party: Party }>('PATCH', `/api/finance/parties/${idPath(id)}`, { phone });
export const addParty = (kind: PartyKind, name: string) =>
  request<{ party: Party }>('POST', '/api/finance/parties', { kind, name }).then((a) => a.party);
export const postEntry = (body: Record<string, unknown>) => request<{ ok: boolean; id: string }>('POST', '/api/finance/entries', body);

export interface MilkDefaults {
  litres: number;
  rate: number | null;
}
export const getMilkDefaults = (date: string, buyerId?: string) =>
  request<MilkDefaults>('GET', `/api/finance/milk-defaults${q({ date, buyer_id: buyerId })}`);

// Statements.
export type ReportName = 'profit_loss' | 'cash_book' | 'ageing' | 'balance_sheet' | 'herd_value' | 'ledger' | 'trial_balance';

export interface AmountRow {
  code: string;
  name: string;
  amount: number;
}
export interface LedgerLine {
  date: string;
  voucher_no: number;
  memo: string | null;
  party: string | null;
  debit: number;
  credit: number;
  balance: number;
}
export interface AccountLedger {
  account: { code: string; name: string; root_type: string };
  opening: number;
  lines: LedgerLine[];
  closing: number;
}
export interface MilkNumbers {
  litres: number;
  income: number;
  pricePerLitre: number | null;
  feedCost: number;
  feedShare: number | null;
  // Every cost over the litres sold through the books.
  costPerLitre: number | null;
  // The period's milk records, and every cost over those litres.
  litresProduced: number;
  costPerLitreProduced: number | null;
  incomeOverFeedCost: number;
}
export interface AgeingRow {
  party_id: string;
  name: string;
  kind: PartyKind;
  total: number;
  current: number;
  month: number;
  twoMonths: number;
  older: number;
}
export interface HerdValueRow {
  code: string;
  name: string;
  opening: number;
  added: number;
  removed: number;
  closing: number;
}

interface Period {
  from: string;
  to: string;
}
export type ReportAnswer =
  | (Period & { report: 'profit_loss'; income: AmountRow[]; expenses: AmountRow[]; totalIncome: number; totalExpenses: number; profit: number; milk: MilkNumbers })
  | (Period & { report: 'cash_book'; books: AccountLedger[] })
  | (Period & { report: 'ledger'; ledger: AccountLedger })
  | (Period & { report: 'trial_balance'; rows: { code: string; name: string; root_type: string; debit: number; credit: number }[]; totalDebit: number; totalCredit: number })
  | (Period & { report: 'balance_sheet'; assets: AmountRow[]; liabilities: AmountRow[]; equity: AmountRow[]; totalAssets: number; totalLiabilities: number; totalEquity: number })
  | (Period & { report: 'ageing'; theyOweMe: AgeingRow[]; iOwe: AgeingRow[] })
  | (Period & { report: 'herd_value'; rows: HerdValueRow[]; total: Omit<HerdValueRow, 'code' | 'name'> });

export interface ReportAsk {
  report: ReportName;
  from: string;
  to: string;
  account?: string;
}
export const getReport = (ask: ReportAsk) =>
  request<ReportAnswer>('GET', `/api/finance/reports${q({ report: ask.report, from: ask.from, to: ask.to, account: ask.report === 'ledger' ? ask.account : undefined })}`);

export interface Account {
  code: string;
  name: string;
  root_type: string;
  account_type: string;
}
export const getAccounts = () => request<{ accounts: Account[] }>('GET', '/api/finance/reports?report=accounts').then((a) => a.accounts);
