import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flush, refusal, serve, signIn, submit, type } from '../herd/testing';
import { TreatmentDialog } from './TreatmentDialog';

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

const SAVED = { ok: true, id: 'x', animal_tag: 'C7' };
const PARTIES = { parties: [{ id: 's1', kind: 'supplier', name: 'Dr Aslam' }, { id: 'b1', kind: 'buyer', name: 'Ali Dairy' }] };

async function open(table: Record<string, unknown>) {
  const calls = serve({ 'GET /api/finance/parties': PARTIES, ...table });
  await act(async () => void render(<TreatmentDialog tags={['C7']} initialTag="C7" onClose={() => {}} onSaved={() => {}} />, root));
  await flush();
  return calls;
}
const field = <T extends Element>(name: string) => root.querySelector<T>(`[name="${name}"]`);
const saved = (calls: { method: string; path: string; body: unknown }[]) =>
  calls.filter((c) => c.method === 'POST' && c.path === '/api/health-record').map((c) => c.body as Record<string, unknown>);

describe('a treatment’s cost', () => {
  it('asks nothing about payment without a cost', async () => {
    signIn();
    const calls = await open({ 'POST /api/health-record': SAVED });
    expect(field('paid-with')).toBeNull();
    await submit(root.querySelector('form')!);
    expect(saved(calls)).toHaveLength(1);
    expect(saved(calls)[0]).not.toHaveProperty('paid_from');
  });

  it('asks how a typed cost was paid and sends it with the cost', async () => {
    signIn();
    const calls = await open({ 'POST /api/health-record': SAVED });
    await type(field<HTMLInputElement>('cost')!, '1500');
    const paid = field<HTMLSelectElement>('paid-with')!;
    expect([...paid.options].map((o) => o.value)).toEqual(['', 'cash', 'bank', 'wallet', 'credit']);
    await submit(root.querySelector('form')!);
    expect(root.textContent).toContain('Say how it was paid: cash, bank, wallet or on credit.');
    expect(saved(calls)).toHaveLength(0);
    await type(paid, 'bank');
    await submit(root.querySelector('form')!);
    expect(saved(calls)[0]).toMatchObject({ cost: 1500, paid_from: 'bank' });
  });

  it('adds a supplier typed by name once, even when the save is refused and tried again', async () => {
    signIn();
    let answers = 0;
    const calls = await open({
      'POST /api/finance/parties': { party: { id: 's2', name: 'Vet Shop' } },
      'POST /api/health-record': () => {
        answers += 1;
        if (answers === 1) throw refusal(400, 'Check the date.');
        return SAVED;
      },
    });
    await type(field<HTMLInputElement>('cost')!, '800');
    await type(field<HTMLSelectElement>('paid-with')!, 'credit');
    await type(field<HTMLSelectElement>('paid-with-supplier')!, 'new');
    await type(field<HTMLInputElement>('paid-with-new-supplier')!, 'Vet Shop');
    await submit(root.querySelector('form')!);
    expect(root.textContent).toContain('Check the date.');
    await submit(root.querySelector('form')!);
    expect(calls.filter((c) => c.path === '/api/finance/parties' && c.method === 'POST')).toHaveLength(1);
    expect(saved(calls).map((b) => [b.paid_from, b.supplier_id])).toEqual([['credit', 's2'], ['credit', 's2']]);
  });

  it('is not asked of someone who does not see money', async () => {
    signIn({ money: false });
    await open({});
    expect(field('cost')).toBeNull();
    expect(field('paid-with')).toBeNull();
  });
});
