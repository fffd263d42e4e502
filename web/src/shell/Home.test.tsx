import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { animal, flush, serve, signIn } from '../herd/testing';
import { farmToday } from '../ui/farmToday';
import { addDays } from '../milk/rules';
import { Home } from './Home';
import './screens';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const today = farmToday('Asia/Karachi');
const milk = (date: string, animal_id: string, volume_liters: number) => ({ id: `${date}${animal_id}`, animal_id, date, session: 'morning', volume_liters, fat_pct: null, protein_pct: null, scc: null });

// Every read Home makes, whatever today is.
async function show() {
  const table = {
    records: [milk(today, 'a', 12.25), milk(today, 'b', 8), milk(addDays(today, -1), 'a', 18)],
    animals: [animal('C1'), animal('C2', { life_stage: 'heifer' }), animal('B1', { sex: 'male', life_stage: 'bull' })],
    summary: { money: { cash: 1000.5, bank: 2500.25, wallet: 99.25 }, parties: [], theyOweMe: 7000, iOwe: 300, month: { income: 12000, expense: 15000, profit: -3000 }, recent: [] },
  };
  const calls = serve(
    new Proxy({} as Record<string, unknown>, {
      get: (_, k: string) =>
        k.startsWith('GET /api/milk/records') ? table : k === 'GET /api/animals?status=active' ? table : k.startsWith('GET /api/finance/summary') ? table.summary : undefined,
    }),
  );
  await act(async () => void render(<Home />, root));
  await flush();
  return calls;
}
const figures = () => [...root.querySelectorAll('.figure-tile')].map((f) => f.textContent);
const jobs = () => [...root.querySelectorAll('.daily-jobs a')].map((a) => a.textContent);
const cards = () => [...root.querySelectorAll('.cards .card-title')].map((h) => h.textContent);

describe('Home', () => {
  it("shows the owner every figure and card, in Home's order, from one read each", async () => {
    signIn();
    const calls = await show();
    expect(jobs()).toEqual(['Record milk', 'Milk sold, money', 'Health', 'Add animal']);
    expect(figures()).toEqual([
      'Milk today20.3 Lyesterday 18.0 L · +2.3 L',
      'Animals31 giving milk',
      'Money in handRs 3,600Cash Rs 1,001 · Bank Rs 2,500',
      'ReceivablesRs 7,000Payables Rs 300',
    ]);
    expect(cards()).toEqual(expect.arrayContaining(['Milk, last 7 days', 'This month', 'This computer']));
    expect(root.querySelector('.month-home')?.textContent).toContain('Loss (before tax)Rs 3,000');
    expect(calls.filter((c) => c.path.startsWith('/api/milk/records'))).toEqual([{ method: 'GET', path: `/api/milk/records?since=${addDays(today, -6)}`, body: undefined }]);
    expect(calls.filter((c) => c.path.startsWith('/api/finance/summary'))).toHaveLength(1);
  });

  it('leaves out what the person may not see', async () => {
    signIn({ herd: 'none', finance: 'none', health: 'none', milk: 'record', money: false });
    const calls = await show();
    expect(jobs()).toEqual(['Record milk']);
    expect(figures().map((f) => f?.slice(0, 10))).toEqual(['Milk today']);
    expect(cards()).not.toContain('This month');
    expect(calls.some((c) => c.path.startsWith('/api/finance') || c.path.startsWith('/api/animals'))).toBe(false);
  });
});
