import { problemKey, readAmount, readQuantity, valueOf, type TypedNumber } from '../ui/typedNumber';
import { cropPartReady, isCropReason } from './cropReasons';
import type { MoneyWith, Party, PartyKind } from './financeApi';
import { cents } from './money';

// The rules of the Finance home's entry form: which reasons, which person
// an entry takes, when it may be saved, and what it does to the person's
// balance. The screen only draws what these answer.

export type EntryMode = 'milk' | 'in' | 'out';

export const IN_REASONS = ['buyer_paid', 'buyer_advance', 'manure', 'other_income', 'own_money', 'loan_taken'] as const;
export const EXPENSE_REASONS = ['wanda', 'khal', 'fodder', 'vet', 'breeding', 'wages', 'diesel', 'electricity', 'repairs', 'rent', 'other'] as const;
export const PAYMENT_REASONS = ['supplier_paid', 'loan_repaid', 'staff_advance', 'home'] as const;

const IN_PARTY: Record<string, PartyKind | null> = {
  buyer_paid: 'buyer',
  buyer_advance: 'buyer',
  loan_taken: 'lender',
};
const OUT_PARTY: Record<string, PartyKind | null> = {
  wages: 'staff',
  supplier_paid: 'supplier',
  loan_repaid: 'lender',
  staff_advance: 'staff',
};

export interface EntryState {
  mode: EntryMode;
  key: string;
  date: string;
  reason: string;
  // milk: account | cash | bank | wallet; in: cash | bank | wallet; out: those or credit.
  paid: string;
  // '' for none, 'new' for a name typed here, else a party's id.
  party: string;
  newName: string;
  litres: string;
  rate: string;
  amount: string;
  paidNow: string;
  paidNowWith: MoneyWith;
  advanceBack: string;
  note: string;
  // For a crop reason: "s:" and a sowing id or "b:" and a budget id, the
  // field a budget goes on, and what was bought or done.
  crop: string;
  cropField: string;
  item: string;
  quantity: string;
  unit: string;
}

export function defaultReason(mode: EntryMode): string {
  return mode === 'in' ? 'buyer_paid' : mode === 'out' ? 'wanda' : '';
}

export function newEntry(mode: EntryMode, key: string, today: string, start: { reason?: string; party?: string } = {}): EntryState {
  return {
    mode,
    key,
    date: today,
    reason: start.reason ?? defaultReason(mode),
    paid: mode === 'milk' ? 'account' : 'cash',
    party: start.party ?? '',
    newName: '',
    litres: '',
    rate: '',
    amount: '',
    paidNow: '',
    paidNowWith: 'cash',
    advanceBack: '',
    note: '',
    crop: '',
    cropField: '',
    item: '',
    quantity: '',
    unit: '',
  };
}

// A purchase: it may be bought on credit from a supplier.
export function isExpense(reason: string): boolean {
  return (EXPENSE_REASONS as readonly string[]).includes(reason) || isCropReason(reason);
}

export function onCredit(s: EntryState): boolean {
  return s.mode === 'out' && s.paid === 'credit';
}

export function onAccount(s: EntryState): boolean {
  return s.mode === 'milk' && s.paid === 'account';
}

// The kind of person the entry takes, or null when it takes none.
export function partyKind(s: EntryState): PartyKind | null {
  if (s.mode === 'milk') return 'buyer';
  if (s.mode === 'in') return IN_PARTY[s.reason] ?? null;
  if (onCredit(s)) return 'supplier';
  return OUT_PARTY[s.reason] ?? null;
}

// Wages may leave the worker unnamed; every other reason that names a kind
// needs its person, as do a sale the buyer pays later and a credit purchase.
export function partyRequired(s: EntryState): boolean {
  if (s.mode === 'milk') return onAccount(s);
  if (onCredit(s)) return true;
  return partyKind(s) !== null && s.reason !== 'wages';
}

// A reason change starts the person, the advance and the crop item afresh,
// and "on credit" goes back to cash; so does any change that takes another
// kind of person.
export function withChange(s: EntryState, change: Partial<EntryState>): EntryState {
  let next = { ...s, ...change };
  if (change.reason !== undefined && change.reason !== s.reason) {
    next = { ...next, party: '', newName: '', advanceBack: '', item: '', paid: next.paid === 'credit' ? 'cash' : next.paid };
  }
  if (partyKind(next) !== partyKind(s)) next = { ...next, party: '', newName: '' };
  return next;
}

// Typed money and litres, read by the one rule every form uses: 0 when
// empty, NaN when it cannot be read.
const amountOf = (text: string) => valueOf(readAmount(text));

export function total(s: EntryState): number {
  if (s.mode === 'milk') return cents(valueOf(readQuantity(s.litres)) * amountOf(s.rate)) / 100;
  return amountOf(s.amount);
}

// Paid now: part of a sale the buyer pays later or of a credit purchase (a
// crop cost on credit is owed whole).
export function takesPaidNow(s: EntryState): boolean {
  return onAccount(s) || (onCredit(s) && !isCropReason(s.reason));
}

export type PaidNowCheck = 'empty' | 'bad' | 'part';
export function paidNowCheck(s: EntryState): PaidNowCheck {
  if (!takesPaidNow(s)) return 'empty';
  const n = amountOf(s.paidNow);
  if (Number.isNaN(n) || n < 0 || (n > 0 && cents(n) >= cents(total(s)))) return 'bad';
  return n > 0 ? 'part' : 'empty';
}

// Wages paid (not on credit) to a named worker may be partly kept from the
// worker's advance.
export function takesAdvanceBack(s: EntryState): boolean {
  return s.mode === 'out' && s.reason === 'wages' && !onCredit(s) && s.party !== '';
}

export type AdvanceCheck = 'empty' | 'bad' | 'part';
export function advanceCheck(s: EntryState): AdvanceCheck {
  if (!takesAdvanceBack(s)) return 'empty';
  const n = amountOf(s.advanceBack);
  if (Number.isNaN(n) || n < 0 || cents(n) > cents(total(s))) return 'bad';
  return n > 0 ? 'part' : 'empty';
}

function chosen(s: EntryState): boolean {
  return s.party === 'new' ? s.newName.trim() !== '' : s.party !== '';
}

// Why Save is grey: a catalogue key, with the label key of the field it is
// about ({field}) and the decimals allowed ({n}); null when it may be saved.
export interface Why {
  key: string;
  field?: string;
  n?: number;
}

type Typed = [label: string, read: TypedNumber, kind: 'amount' | 'quantity'];

function unreadable(fields: Typed[]): Why | null {
  for (const [label, read, kind] of fields) if (read.kind === 'bad') return { key: problemKey(read.problem, kind), field: label, n: 2 };
  return null;
}

export const PARTY_WORD = { buyer: 'buyer', supplier: 'supplier', lender: 'lender', staff: 'worker', other: 'person' } as const;

export function saveBlock(s: EntryState, today: string): Why | null {
  const amounts: Typed[] =
    s.mode === 'milk'
      ? [['finance.form.litres', readQuantity(s.litres), 'quantity'], ['finance.form.rate', readAmount(s.rate), 'amount']]
      : [['finance.form.amount', readAmount(s.amount), 'amount']];
  const unread = unreadable(amounts);
  if (unread) return unread;
  if (!(total(s) > 0)) return { key: s.mode === 'milk' ? 'finance.form.why.litresRate' : 'finance.form.why.amount' };
  if (!s.date || s.date > today) return { key: 'finance.form.why.day' };
  const paidNowLabel = s.mode === 'milk' ? 'finance.form.paidNowMilk' : 'finance.form.paidNowBill';
  if (paidNowCheck(s) === 'bad') return unreadable([[paidNowLabel, readAmount(s.paidNow), 'amount']]) ?? { key: 'finance.form.paidNowBad' };
  if (advanceCheck(s) === 'bad') return unreadable([['finance.form.advanceBack', readAmount(s.advanceBack), 'amount']]) ?? { key: 'finance.form.advanceBad' };
  if (s.party === 'new' && s.newName.trim() === '') return { key: 'finance.form.why.name' };
  if (s.mode === 'out' && isCropReason(s.reason)) {
    if (!cropPartReady(s)) return { key: 'finance.form.why.crop' };
    const qty = unreadable([['finance.form.quantity', readQuantity(s.quantity), 'quantity']]);
    if (qty) return qty;
  }
  const kind = partyKind(s);
  if (partyRequired(s) && !chosen(s) && kind) return { key: `finance.form.why.party.${PARTY_WORD[kind]}` };
  return null;
}

export function canSave(s: EntryState, today: string): boolean {
  return saveBlock(s, today) === null;
}

// How far the entry moves the chosen person's balance (what they owe the
// farm goes up when positive).
export function balanceMove(s: EntryState): number {
  const t = total(s);
  const now = paidNowCheck(s) === 'part' ? amountOf(s.paidNow) : 0;
  if (s.mode === 'milk') return onAccount(s) ? t - now : 0;
  if (s.mode === 'in') return ['buyer_paid', 'buyer_advance', 'loan_taken'].includes(s.reason) ? -t : 0;
  if (onCredit(s)) return -(t - now);
  if (['supplier_paid', 'loan_repaid', 'staff_advance'].includes(s.reason)) return t;
  if (s.reason === 'wages' && advanceCheck(s) === 'part') return -amountOf(s.advanceBack);
  return 0;
}

// Paying more than is owed leaves the rest as an advance; the form says so
// (half a rupee is forgiven). The answer is that extra, or 0.
export function overpaid(s: EntryState, balance: number): number {
  const t = total(s);
  if (s.mode === 'in' && s.reason === 'buyer_paid') return t > Math.max(balance, 0) + 0.5 ? t - Math.max(balance, 0) : 0;
  if (s.mode === 'out' && (s.reason === 'supplier_paid' || s.reason === 'loan_repaid')) {
    const owed = Math.max(-balance, 0);
    return t > owed + 0.5 ? t - owed : 0;
  }
  return 0;
}

// A number as the route reads it: digits and a point, so "25,000" goes as
// "25000". What cannot be read goes as typed, for the route to refuse.
export function plainAmount(typed: string): string {
  const r = readAmount(typed);
  return r.kind === 'ok' ? r.text : typed.trim();
}
export function plainQuantity(typed: string): string {
  const r = readQuantity(typed);
  return r.kind === 'ok' ? r.text : typed.trim();
}

// A payment bigger than what is owed turns the rest into an advance; the
// form asks before it saves one. A person added in this form owes nothing.
export interface Overpayment {
  name: string;
  owed: number;
  extra: number;
  toFarm: boolean; // a buyer paying the farm, else the farm paying a supplier or lender
}
export function overpayment(s: EntryState, parties: Party[]): Overpayment | null {
  const person = s.party === 'new' ? { name: s.newName.trim(), balance: 0 } : parties.find((p) => p.id === s.party);
  if (!person || person.name === '') return null;
  const extra = overpaid(s, person.balance);
  if (!(extra > 0)) return null;
  const toFarm = s.mode === 'in';
  return { name: person.name, owed: Math.max(toFarm ? person.balance : -person.balance, 0), extra, toFarm };
}

// The body of POST /api/finance/entries, numbers written plainly. A person
// created in this form is passed as `partyId`.
export function entryBody(s: EntryState, partyId: string | null): Record<string, unknown> {
  const base: Record<string, unknown> = { key: s.key, date: s.date };
  const note = s.note.trim();
  const paidNow = paidNowCheck(s) === 'part' ? { paid_now: plainAmount(s.paidNow), paid_now_with: s.paidNowWith } : {};
  if (s.mode === 'milk') {
    return { action: 'milk_sale', ...base, litres: plainQuantity(s.litres), rate: plainAmount(s.rate), paid: s.paid, ...(partyId ? { buyer_id: partyId } : {}), ...paidNow };
  }
  const common = { ...base, amount: plainAmount(s.amount), reason: s.reason, ...(partyId ? { party_id: partyId } : {}), ...(note ? { note } : {}) };
  if (s.mode === 'in') return { action: 'money_in', ...common, into: s.paid };
  const back = advanceCheck(s) === 'part' ? { advance_back: plainAmount(s.advanceBack) } : {};
  return { action: 'money_out', ...common, paid: s.paid, ...paidNow, ...back };
}

export function partiesOfKind(parties: Party[], kind: PartyKind | null): Party[] {
  return kind ? parties.filter((p) => p.kind === kind) : [];
}

// What the popup's buttons open: the form and how it starts.
export function popupActions(kind: PartyKind): { label: string; mode: EntryMode; reason?: string }[] {
  switch (kind) {
    case 'buyer':
      return [
        { label: 'finance.popup.milkSold', mode: 'milk' },
        { label: 'finance.popup.gotPayment', mode: 'in', reason: 'buyer_paid' },
      ];
    case 'supplier':
      return [{ label: 'finance.popup.paySupplier', mode: 'out', reason: 'supplier_paid' }];
    case 'staff':
      return [
        { label: 'finance.popup.payWages', mode: 'out', reason: 'wages' },
        { label: 'finance.popup.giveAdvance', mode: 'out', reason: 'staff_advance' },
      ];
    case 'lender':
      return [{ label: 'finance.popup.repayLoan', mode: 'out', reason: 'loan_repaid' }];
    default:
      return [];
  }
}
