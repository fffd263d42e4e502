import { readAmount, valueOf } from '../ui/typedNumber';
import { ft } from './financeLang';

// Money on the finance screens: whole rupees grouped as en-PK groups them.
export function grouped(n: number): string {
  const r = Math.round(n);
  return (Object.is(r, -0) ? 0 : r).toLocaleString('en-PK');
}

export function rs(n: number): string {
  return `Rs ${grouped(n)}`;
}

export type Tone = 'good' | 'critical' | 'muted';

// The balance of a person's account as the home, popup and account page
// show it: positive means they owe the farm.
export function balanceText(balance: number): { text: string; tone: Tone } {
  if (balance > 0) return { text: ft('finance.receivableAmount', { amount: rs(balance) }), tone: 'good' };
  if (balance < 0) return { text: ft('finance.payableAmount', { amount: rs(-balance) }), tone: 'critical' };
  return { text: ft('finance.nothingOwed'), tone: 'muted' };
}

// The entry form's wording, with the person's name; half a rupee either
// way counts as settled.
export function formBalanceText(name: string, balance: number): string {
  if (Math.abs(balance) < 0.5) return ft('finance.form.settled', { name });
  if (balance > 0) return ft('finance.form.receivableFrom', { name, amount: rs(balance) });
  return ft('finance.form.payableTo', { name, amount: rs(-balance) });
}

// Rupees typed into a money field, by the rule every form shares: empty is
// 0, text that is not an amount is NaN.
export function typedAmount(text: string): number {
  return valueOf(readAmount(text));
}

export function cents(n: number): number {
  return Math.round(n * 100);
}
