import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { buttonIn, click, flush, refusal, serve, signIn, submit, type } from '../herd/testing';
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
    // A new supplier is owed nothing: paying one is an advance, asked first.
    expect(text()).toContain('The farm owes x nothing.');
    await click(buttonIn(document, 'Save as advance')!);
    expect(text()).toContain('Enter a name.');
    expect(onSaved).not.toHaveBeenCalled();
  });

  it('says why Save is grey, and reads 25,000 as an amount', async () => {
    const calls = serve({ 'POST /api/finance/entries': { ok: true, id: 'e1' } });
    await open({ mode: 'in', reason: 'manure' });
    const save = buttonIn(root, 'Save')!;
    expect(save.disabled).toBe(true);
    const why = () => root.querySelector(`#${save.getAttribute('aria-describedby')}`)?.textContent;
    expect(why()).toBe('Type the amount.');
    await type(field('Amount (Rs)'), '7,25');
    expect(why()).toBe('Amount (Rs): a comma only separates thousands, as in 25,000. For paisa use a point, as in 7.25.');
    await type(field('Amount (Rs)'), '25,000');
    expect(save.disabled).toBe(false);
    expect(save.hasAttribute('aria-describedby')).toBe(false);
    await submit(form());
    expect(calls.find((c) => c.method === 'POST')?.body).toMatchObject({ action: 'money_in', amount: '25000', reason: 'manure' });
    expect(onSaved).toHaveBeenCalledWith('Saved: Money in Rs 25,000');
  });

  it('asks before a payment from a buyer who owes nothing becomes an advance', async () => {
    const calls = serve({ 'POST /api/finance/entries': { ok: true, id: 'e1' } });
    const bano: Party = { ...ali, id: '33333333-3333-4333-8333-333333333333', name: 'Bano', balance: 0 };
    await open({ mode: 'in', reason: 'buyer_paid', party: bano.id }, [ali, bano]);
    await type(field('Amount (Rs)'), '2,000');
    await submit(form());
    expect(text()).toContain('Bano owes the farm nothing.');
    expect(text()).toContain("If you save, the extra Rs 2,000 is kept as Bano's advance");
    await click(buttonIn(document, 'Go back')!);
    expect(calls.filter((c) => c.method === 'POST')).toHaveLength(0);
    expect(text()).not.toContain('owes the farm nothing');
    await submit(form());
    await click(buttonIn(document, 'Save as advance')!);
    expect(calls.filter((c) => c.method === 'POST')).toHaveLength(1);
    expect(onSaved).toHaveBeenCalledWith('Saved: Money in Rs 2,000');
  });

  it('a payment within what the buyer owes saves without asking', async () => {
    const calls = serve({ 'POST /api/finance/entries': { ok: true, id: 'e1' } });
    await open({ mode: 'in', reason: 'buyer_paid', party: ali.id });
    await type(field('Amount (Rs)'), '1,000');
    await submit(form());
    expect(text()).not.toContain('More than is owed');
    expect(calls.filter((c) => c.method === 'POST')).toHaveLength(1);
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

  it('a crop cost for a budgeted crop puts the crop on the plan once, then records the cost', async () => {
    const plan = {
      role: 'owner', can: { money: true, work: true, manage: true }, steps: [], seasons: [], sowings: [],
      catalogue: [{ key: 'maize', name: 'Maize (fodder)' }],
      fields: [{ id: 'f1', name: 'Canal side', acres: 3, tenure: 'owned', water: 'canal', is_active: true, rent_per_acre_year: null }],
    };
    const budgets = [{ id: 'b1', crop: 'maize', season_label: 'Spring 2026', planned_sow_on: '2026-03-01', acres: 5, target_t_per_acre: 18, lines: [] }];
    let costs = 0;
    const calls = serve({
      'GET /api/crops': plan,
      'GET /api/crops/reports?report=budgets': { budgets, seasons: [] },
      'POST /api/crops/setup': { ok: true, id: 'sow9' },
      'POST /api/crops/records': () => {
        if (++costs === 1) throw refusal(400, 'The date cannot be in the future.', 'invalid_request');
        return { ok: true, id: 'c1' };
      },
    });
    await open({ mode: 'out' });
    await type(field<HTMLSelectElement>('What is it for?'), 'crop_fertiliser');
    await flush();
    const crop = field<HTMLSelectElement>('Which crop?');
    expect([...crop.options].map((o) => o.text)).toEqual(['Choose the crop', 'Maize (fodder) (Spring 2026) — from your budget']);
    await type(crop, 'b:b1');
    expect(field<HTMLSelectElement>('Which field?').value).toBe('f1');
    expect(field('Item or work').placeholder).toBe('e.g. DAP, Urea');
    await type(field('Amount (Rs)'), '5000');
    await type(field('Item or work'), 'Urea');
    await type(field('Quantity (optional)'), '2');
    await type(field<HTMLSelectElement>('Unit'), 'bag');
    await submit(form());
    expect(text()).toContain('The date cannot be in the future.');
    await submit(form());
    expect(onSaved).toHaveBeenCalledWith('Saved: Money out Rs 5,000 — added to the crop');
    const posts = calls.filter((c) => c.method === 'POST');
    expect(posts.map((c) => c.path)).toEqual(['/api/crops/setup', '/api/crops/records', '/api/crops/records']);
    expect(posts[0]!.body).toEqual({ action: 'sowing', field_id: 'f1', crop: 'maize', season_label: 'Spring 2026', planned_sow_on: '2026-03-01', acres: 3, expected_t_per_acre: 18 });
    expect(posts[1]!.body).toEqual(posts[2]!.body);
    expect(posts[1]!.body).toMatchObject({ action: 'cost', sowing_id: 'sow9', category: 'fertiliser', item: 'Urea', quantity: '2', unit: 'bag', rate: 2500, amount: '5000', paid: 'cash' });
  });

  it('without a crop on the plan a crop reason says where to add one', async () => {
    serve({ 'GET /api/crops': { role: 'owner', can: { money: true, work: true, manage: false }, fields: [], sowings: [], steps: [], seasons: [], catalogue: [] } });
    await open({ mode: 'out' });
    await type(field<HTMLSelectElement>('What is it for?'), 'crop_labour');
    await flush();
    expect(text()).toContain('A crop cost is kept against a crop on a field, and none is on the plan yet.');
    expect(root.querySelector<HTMLAnchorElement>('.crop-none a')?.getAttribute('href')).toBe('#/crops');
    expect([...field<HTMLSelectElement>('What is it for?').options].filter((o) => o.value.startsWith('crop_')).map((o) => o.text)).toEqual([
      'Land preparation', 'Seed and sowing', 'Fertiliser and manure', 'Water', 'Spray and hoeing', 'Crop labour', 'Harvesting, chopping and silage',
      'Crop transport', 'Land rent (theka)', 'Other crop cost',
    ]);
  });
});
