import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flush, refusal, serve, signIn } from '../herd/testing';
import { FinanceHome } from './FinanceHome';
import type { Summary } from './financeApi';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const summary: Summary = {
  money: { cash: 1000, bank: 2500, wallet: 0 },
  theyOweMe: 7000,
  iOwe: 300,
  month: { income: 12000, expense: 15000, profit: -3000 },
  parties: [
    { id: 'p1', kind: 'other', name: 'Neighbour', phone: null, balance: 50 },
    { id: 'p2', kind: 'buyer', name: 'Ali Dairy', phone: null, balance: 7000 },
    { id: 'p3', kind: 'supplier', name: 'Feed Co', phone: null, balance: -300 },
  ],
  recent: [
    { id: 'e3', voucher_no: 3, date: '2025-06-30', kind: 'reversal', memo: null, amount: 500, direction: 'out', reversed: false, is_reversal: true },
    { id: 'e2', voucher_no: 2, date: '2025-06-29', kind: 'money_in', memo: 'Manure sold', amount: 500, direction: 'in', reversed: true, is_reversal: false },
    { id: 'e1', voucher_no: 1, date: '2025-06-01', kind: 'milk_sale', memo: 'Milk 10 L', amount: 1200, direction: 'in', reversed: false, is_reversal: false },
  ],
};

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

// The summary is asked for this month up to today, whatever today is.
async function show(table: Record<string, unknown>) {
  serve(new Proxy(table, { get: (t, k: string) => (k.startsWith('GET /api/finance/summary') ? t.summary : t[k]) }) as Record<string, unknown>);
  await act(async () => void render(<FinanceHome />, root));
  await flush();
}
const buttons = () => [...root.querySelectorAll('button')].map((b) => b.getAttribute('aria-label') ?? b.textContent);

describe('the Finance home', () => {
  it('shows the money, the month, the people by kind and the entries the owner can undo', async () => {
    signIn();
    await show({ summary });
    const text = root.textContent ?? '';
    expect(text).toContain('Money in handRs 3,500');
    expect(text).toContain('Cash Rs 1,000 · Bank Rs 2,500 · Wallet Rs 0');
    expect(text).toContain('Loss (before tax)Rs 3,000');
    expect([...root.querySelectorAll('.people-group h3')].map((h) => h.textContent)).toEqual(['Milk buyers', 'Suppliers']);
    expect(text).not.toContain('Neighbour');
    expect(text).toContain('Payable Rs 300');
    expect(buttons()).toEqual(expect.arrayContaining(['Milk sold', 'Money in', 'Money out', 'Undo: Milk 10 L']));
    expect(buttons().filter((b) => b?.startsWith('Undo:'))).toEqual(['Undo: Milk 10 L']);
    expect(text).toContain('Mon 30 Jun · undo entry');
  });

  it('leaves out what a person who may only look would be refused', async () => {
    signIn({ finance: 'view' });
    await show({ summary });
    expect(buttons()).not.toContain('Money in');
    expect(buttons().some((b) => b?.startsWith('Undo:'))).toBe(false);
    signIn({ finance: 'record' });
    await flush();
    expect(buttons()).toContain('Money in');
    expect(buttons().some((b) => b?.startsWith('Undo:'))).toBe(false);
  });

  it('a failed load shows the refusal and tries again', async () => {
    signIn();
    await show({ summary: refusal(403, 'You do not have access to finance. Ask the farm owner.') });
    expect(root.textContent).toContain('You do not have access to finance. Ask the farm owner.');
    expect(buttons()).toContain('Try again');
  });
});
