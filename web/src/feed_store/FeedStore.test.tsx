import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buttonIn, click, flush, refusal, serve, signIn, type } from '../herd/testing';
import { FeedStore } from './FeedStore';
import type { Store } from './storeApi';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const store: Store = {
  can: { money: true, book: true, work: true, manage: true },
  feeds: [
    { key: 'maize_grain', name: 'Maize grain, ground', local: 'makai', kind: 'grain' },
    { key: 'wheat_straw', name: 'Wheat straw (local)', local: 'bhusa', kind: 'straw' },
  ],
  stock: [
    { feed_key: 'maize_grain', kg: 500, value: 40000, average: 80 },
    { feed_key: 'wheat_straw', kg: -100, value: 0, average: null },
  ],
  moves: [
    { id: 'm3', feed_key: 'wheat_straw', move_date: '2025-12-13', kind: 'feed_out', kg: -100, amount: 0, qty_typed: 100, unit_typed: 'kg', bag_kg: null, party_id: null, paid: null, entry_id: null, reverses_move_id: null, group_label: 'High milkers', note: null, request_key: null, created_at: '', undone: false },
    { id: 'm2', feed_key: 'maize_grain', move_date: '2025-12-12', kind: 'purchase', kg: 500, amount: 40000, qty_typed: 10, unit_typed: 'bag', bag_kg: 50, party_id: null, paid: 'cash', entry_id: 'e1', reverses_move_id: null, group_label: null, note: null, request_key: null, created_at: '', undone: false },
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

async function show(table: Record<string, unknown>) {
  const calls = serve(table);
  await act(async () => void render(<FeedStore />, root));
  await flush();
  return calls;
}

describe('the Feed store screen', () => {
  it('shows the tiles, the stock with its short feed and the records', async () => {
    signIn();
    await show({ 'GET /api/feed-store?limit=200': store });
    const text = root.textContent ?? '';
    expect(text).toContain('Feeds in store1');
    expect(text).toContain('0.50 t');
    expect(text).toContain('WorthRs 40,000');
    expect(text).toContain('Short1fed more than was recorded as bought');
    expect(text).toContain('-100.00 short');
    expect(text).toContain('10 bags of 50 kg');
    expect(text).toContain('High milkers');
    expect(text).toContain('A feed marked short');
  });

  it('says when the section is off', async () => {
    signIn();
    await show({ 'GET /api/feed-store?limit=200': refusal(404, 'This section is not turned on for this farm.', 'section_off') });
    expect(root.textContent).toContain('The Feed store is not turned on for this farm');
    expect(root.querySelector('a[href="#/settings"]')?.textContent).toBe('Open Settings');
  });

  it('refuses an empty purchase before sending, then sends one request key per opening', async () => {
    signIn();
    const calls = await show({
      'GET /api/feed-store?limit=200': store,
      'POST /api/feed-store': (body: unknown) => ({ ok: true, record: { ...store.moves[1], kg: 40, short: false, body } }),
    });
    await click(buttonIn(root, 'Buy feed')!);
    const dialog = document.querySelector('dialog')!;
    await click(buttonIn(dialog, 'Save')!);
    expect(dialog.textContent).toContain('Choose the feed.');
    const [feed, unit, paid] = [...dialog.querySelectorAll('select')] as HTMLSelectElement[];
    await type(feed!, 'maize_grain');
    await type(unit!, 'maund');
    const inputs = [...dialog.querySelectorAll('input')];
    await type(inputs[0]!, '1');
    expect(dialog.textContent).toContain('That is 40.00 kg.');
    await type(inputs[1]!, '3200');
    await type(paid!, 'cash');
    await click(buttonIn(dialog, 'Save')!);
    const post = calls.find((c) => c.method === 'POST')!;
    expect(post.body).toMatchObject({ action: 'purchase', feed_key: 'maize_grain', qty: 1, unit: 'maund', amount: 3200, paid: 'cash' });
    expect((post.body as { request_key: string }).request_key).toMatch(/^ui-/);
    expect(root.textContent).toContain('Buy feed saved: Maize grain, ground (makai), 40.00 kg.');
  });
});
