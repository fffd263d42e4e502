import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { flush, refusal, serve, signIn, submit, type } from '../herd/testing';
import { EntryForm, type EntryStart } from './EntryForm';
import type { Party } from './financeApi';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const TODAY = '2025-06-30';
const ali: Party = { id: '11111111-1111-4111-8111-111111111111', kind: 'buyer', name: 'Ali Dairy', phone: null, balance: 1000 };

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  signIn();
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const onSaved = vi.fn();
async function open(start: EntryStart, parties: Party[] = [ali]) {
  onSaved.mockReset();
  await act(async () => void render(<EntryForm start={start} parties={parties} today={TODAY} onClose={() => undefined} onSaved={onSaved} />, root));
  await flush();
}
function field<T extends HTMLInputElement | HTMLSelectElement = HTMLInputElement>(label: string): T {
  const l = [...root.querySelectorAll('.field-label')].find((e) => e.textContent === label);
  if (!l) throw new Error(`no field ${label}`);
  return l.closest('.field')!.querySelector('input, select') as T;
}
const form = () => root.querySelector('form')!;
const text = () => root.textContent ?? '';

describe('the entry form', () => {
  it('creates a new buyer once: after a refused sale the buyer stays chosen and is used again', async () => {
    let sends = 0;
    const calls = serve({
      'GET /api/finance/milk-defaults?date=2025-06-30': refusal(404, 'Not found.', 'not_found'),
      'POST /api/finance/parties': { party: { id: '22222222-2222-4222-8222-222222222222', kind: 'buyer', name: 'Bashir', phone: null, balance: 0 } },
      'POST /api/finance/entries': () => {
        sends++;
        if (sends === 1) throw refusal(400, 'The books are closed up to 2025-06-30; this entry is dated 2025-06-30', 'ledger_rule');
        return { ok: true, id: 'e1' };
      },
    });
    await open({ mode: 'milk' });
    await type(field('Litres'), '100');
    await type(field('Rate (Rs per litre)'), '120');
    await type(field<HTMLSelectElement>('Milk buyer'), 'new');
    await type(field('Name'), ' Bashir ');
    await submit(form());
    expect(text()).toContain('The books are closed up to 2025-06-30');
    expect(field<HTMLSelectElement>('Milk buyer').value).toBe('22222222-2222-4222-8222-222222222222');
    await submit(form());
    expect(onSaved).toHaveBeenCalledWith('Saved: Milk sold Rs 12,000');
    const posts = calls.filter((c) => c.method === 'POST');
    expect(posts.map((c) => c.path)).toEqual(['/api/finance/parties', '/api/finance/entries', '/api/finance/entries']);
    expect(posts[0]!.body).toEqual({ kind: 'buyer', name: 'Bashir' });
    const [first, second] = posts.slice(1).map((c) => c.body as Record<string, unknown>);
    expect(second).toEqual(first);
    expect(first).toMatchObject({ action: 'milk_sale', litres: '100', rate: '120', paid: 'account', buyer_id: '22222222-2222-4222-8222-222222222222' });
  });

  it('a refused new person leaves the form open with its own words, or the fallback', async () => {
    serve({ 'POST /api/finance/parties': refusal(400, 'Enter a name.', 'invalid_request') });
    await open({ mode: 'out', reason: 'supplier_paid' });
    await type(field('Amount (Rs)'), '500');
    await type(field<HTMLSelectElement>('Supplier'), 'new');
    await type(field('Name'), 'x');
    await submit(form());
    expect(text()).toContain('Enter a name.');
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('prefills the litres and the buyer\'s last rate, and keeps what was typed', async () => {
    serve({
      'GET /api/finance/milk-defaults?date=2025-06-30': { litres: 240.5, rate: null },
      [`GET /api/finance/milk-defaults?date=2025-06-30&buyer_id=${ali.id}`]: { litres: 240.5, rate: 118 },
    });
    await open({ mode: 'milk' });
    expect(field('Litres').value).toBe('240.5');
    expect(field('Rate (Rs per litre)').value).toBe('');
    await type(field('Litres'), '200');
    await type(field<HTMLSelectElement>('Milk buyer'), ali.id);
    await flush();
    expect([field('Litres').value, field('Rate (Rs per litre)').value]).toEqual(['200', '118']);
    expect(text()).toContain('Total Rs 23,600');
  });

  it('a payment from the popup starts with its reason and person and shows the balance it leaves', async () => {
    serve({});
    await open({ mode: 'in', reason: 'buyer_paid', party: ali.id });
    expect(field<HTMLSelectElement>('Where is it from?').value).toBe('buyer_paid');
    await type(field('Amount (Rs)'), '1500');
    expect(text()).toContain('Now: Receivable from Ali Dairy: Rs 1,000');
    expect(text()).toContain('After this: Payable to Ali Dairy: Rs 500');
    expect(text()).toContain('This is more than is owed. The extra Rs 500 will show as an advance.');
    await type(field<HTMLSelectElement>('Where is it from?'), 'manure');
    expect(() => field('Milk buyer')).toThrow();
  });
});
