import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { animal, flush, serve, signIn } from '../herd/testing';
import { farmToday } from '../ui/farmToday';
import { setLocale } from '../i18n/locale';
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
const week = addDays(today, -6);
const weekPath = `/api/milk/days?since=${week}&until=${today}`;
const day = (date: string, litres: number, animals: number) => ({ date, litres, animals });
const withdrawal = (n: number) => ({
  id: `w${n}`, rule: 'WITHDRAWAL_MILK', animal_id: `a${n}`, tag: `C${String(n).padStart(3, '0')}`, title: '', reason: '',
  due_date: addDays(today, 2), due_at: 0, details: { drug: 'Oxytet', meat_safe_date: null, milk_days: 3, meat_days: null },
});

// Every read Home makes, whatever today is; `underWithdrawal` animals are
// under a milk withdrawal.
async function show(underWithdrawal = 0) {
  const table: Record<string, unknown> = {
    [`GET ${weekPath}`]: { days: [...[6, 5, 4, 3, 2].map((n) => day(addDays(today, -n), 0, 0)), day(addDays(today, -1), 18, 1), day(today, 20.25, 2)] },
    'GET /api/animals?status=active': { animals: [animal('C1'), animal('C2', { life_stage: 'heifer' }), animal('B1', { sex: 'male', life_stage: 'bull' })] },
    'GET /api/health/withdrawal': { warnings: Array.from({ length: underWithdrawal }, (_, i) => withdrawal(i + 1)), today, now: 0, timezone: 'Asia/Karachi' },
  };
  const summary = { money: { cash: 1000.5, bank: 2500.25, wallet: 99.25 }, parties: [], theyOweMe: 7000, iOwe: 300, month: { income: 12000, expense: 15000, profit: -3000 }, recent: [] };
  const calls = serve(
    new Proxy({} as Record<string, unknown>, {
      get: (_, k: string) => (k.startsWith('GET /api/finance/summary') ? summary : table[k]),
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
    expect(cards()).toEqual(expect.arrayContaining(['Milk, last 7 days', 'This month']));
    expect(cards()).not.toContain('This computer');
    expect([...root.querySelectorAll('.week-bar-litres')].map((l) => l.textContent)).toEqual(['', '', '', '', '', '18.0 L', '20.3 L']);
    expect([...root.querySelectorAll('.week-bar-day')].pop()?.textContent).toBe('Today');
    expect(root.querySelector('.month-home')?.textContent).toContain('Loss (before tax)Rs 3,000');
    // The week's milk is one read of daily sums (never the records, which a
    // large farm's week outgrows), shared by the tile and the chart.
    expect(calls.filter((c) => c.path.startsWith('/api/milk'))).toEqual([{ method: 'GET', path: weekPath, body: undefined }]);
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

  it.each([
    { under: 3, listed: 3, seeAll: false },
    { under: 5, listed: 5, seeAll: false },
    { under: 6, listed: 5, seeAll: true },
    { under: 30, listed: 5, seeAll: true },
  ])('with $under animals under withdrawal "Do not sell" lists $listed (See all: $seeAll)', async ({ under, listed, seeAll }) => {
    signIn();
    await show(under);
    const card = root.querySelector('.do-not-sell')!;
    expect(card.querySelectorAll('.do-not-sell-block')).toHaveLength(listed);
    expect(card.querySelector('.do-not-sell-block strong')?.textContent).toBe('C001');
    const link = card.querySelector<HTMLAnchorElement>('a.see-all');
    if (seeAll) {
      expect(link?.textContent).toBe(`See all ${under} animals`);
      expect(link?.getAttribute('href')).toBe('#/health/treatments?withdrawal');
    } else expect(link).toBeNull();
  });

  it('shows no "Do not sell" when no animal is under withdrawal', async () => {
    signIn();
    await show(0);
    expect(root.querySelector('.do-not-sell')).toBeNull();
  });

  it("draws the milk week in Urdu: its title, Urdu weekdays and Today's bar", async () => {
    signIn();
    setLocale('ur');
    try {
      await show();
      expect(cards()).toContain('دودھ، پچھلے 7 دن');
      const labels = [...root.querySelectorAll('.week-bar-day')].map((d) => d.textContent ?? '');
      expect(labels).toHaveLength(7);
      expect(labels[6]).toBe('آج');
      expect(labels.slice(0, 6).every((l) => l !== '' && !/[A-Za-z]/.test(l))).toBe(true);
      expect(root.querySelector('.milk-week a')?.textContent).toBe('دودھ کھولیں');
    } finally {
      setLocale('en');
    }
  });
});
