import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buttonIn, click, flush, serve, signIn, type } from '../herd/testing';
import { Tmr } from './Tmr';
import type { Tmr as TmrData } from './tmrApi';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const data: TmrData = {
  can: { view: true, manage: true },
  feeds: [
    { key: 'maize_silage', name: 'Maize silage', local: '', kind: 'silage' },
    { key: 'maize_grain', name: 'Maize grain', local: '', kind: 'grain' },
  ],
  feed_store: true,
  rations: [{ id: 'r1', name: 'High milk', in_use: true }],
  groups: [
    {
      id: 'g1', name: 'High milkers', head: 40, ration_id: 'r1', allowance: 3, note: null, active: true,
      ration: { id: 'r1', name: 'High milk' },
      batch: { rows: [{ feed_key: 'maize_silage', per_head: 28, kg: 1153.6 }, { feed_key: 'maize_grain', per_head: 2.5, kg: 103 }], total_kg: 1256.6, dm_pct: 39.44 },
      dm_due: [{ feed_key: 'maize_silage', last: null, days: null }],
      today: [],
    },
  ],
  suggestions: [{ name: 'Dry cows', head: 6 }],
  recent: [],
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

describe('the TMR screen', () => {
  it('shows the batch, what is due, and records a feeding for fewer animals', async () => {
    signIn();
    const calls = serve({
      'GET /api/tmr': data,
      'POST /api/tmr': () => ({ ok: true, feeding: { total_kg: 1193.77 } }),
    });
    await act(async () => void render(<Tmr />, root));
    await flush();
    const text = root.textContent ?? '';
    expect(text).toContain('Ration: High milk · 3% extra made');
    expect(text).toContain('1153.6');
    expect(text).toContain('The mix is about 39.4% dry matter.');
    expect(text).toContain('High milkers: Maize silage (never tested)');
    expect(buttonIn(root, 'Dry cows · 6 animals')).toBeDefined();

    await click(buttonIn(root, 'Record feeding')!);
    const dialog = document.querySelector('dialog')!;
    expect(dialog.textContent).toContain('As planned: just save, or change a kg if you fed differently. The feed is taken out of the Feed store.');
    const inputs = [...dialog.querySelectorAll('input')];
    await type(inputs[1]!, '38');
    expect((inputs[2] as HTMLInputElement).value).toBe('1095.92');
    expect(dialog.textContent).toContain('You changed the batch');
    await click(buttonIn(dialog, 'Save')!);
    const post = calls.find((c) => c.method === 'POST')!;
    expect(post.body).toMatchObject({
      action: 'fed', group_id: 'g1', head: 38,
      lines: [{ feed_key: 'maize_silage', kg: 1095.92 }, { feed_key: 'maize_grain', kg: 97.85 }],
    });
    expect(root.textContent).toContain('Feeding saved: High milkers, 1193.8 kg, taken from the Feed store.');
  });
});
