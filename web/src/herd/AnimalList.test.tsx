import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AnimalList } from './AnimalList';
import { PAGE_SIZE } from '../ui/Pager';
import { animal, buttonIn, click, flush, refusal, serve, signIn, submit, type } from './testing';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  signIn();
  location.hash = '';
});
afterEach(() => {
  render(null, root);
  root.remove();
});

async function show() {
  await act(async () => void render(<AnimalList />, root));
  await flush();
}
const title = () => root.querySelector('h1')!.textContent;
const rows = () => [...root.querySelectorAll('.animal-row .animal-tag')].map((e) => e.textContent);
const button = (name: string) => buttonIn(root, name)!;
const dialog = () => root.querySelector('dialog')!;
const field = <T extends Element = HTMLInputElement>(name: string) => root.querySelector(`[name="${name}"]`) as T;
const submitDialog = () => submit(dialog().querySelector('form')!);

const HERD = [
  animal('C10', { breed: 'Sahiwal', parity: 2, dob: '2021-04-01' }),
  animal('C2', { breed: 'Jersey', status: 'sold' }),
  animal('B7', { breed: 'Cholistani', sex: 'male', life_stage: 'bull' }),
];

describe('the Animals screen', () => {
  it('starts at the active animals, counts what it shows, and searches tag or breed', async () => {
    serve({ 'GET /api/animals?status=all': { animals: HERD } });
    await show();
    expect(title()).toBe('Animals (2)');
    expect(rows()).toEqual(['B7', 'C10']);
    const c10 = root.querySelectorAll('.animal-row')[1]!;
    expect(c10.textContent).toContain('Parity: 2');
    expect(c10.textContent).toContain('2021-04-01');
    expect([...c10.querySelectorAll('.badge')].map((b) => b.textContent)).toEqual(['Female', 'Milking Cow', 'Active']);
    expect(root.querySelectorAll('.animal-row')[0]!.textContent).toContain('Parity: N/A');

    await type(field<HTMLSelectElement>('status'), '');
    expect(title()).toBe('Animals (3)');
    expect(field<HTMLSelectElement>('status').options[0]!.textContent).toBe('All Statuses');
    await type(field('search'), 'JERS');
    expect(rows()).toEqual(['C2']);
    await type(field('search'), 'c-10');
    expect(rows()).toEqual(['C10']); // the hyphen typed is ignored
    // A farm with animals says nothing matches, not that it has none.
    await type(field('search'), 'zzz');
    expect(root.textContent).toContain('No animal matches');
    expect(root.textContent).toContain('The farm has 3 animals; none matches this search and status.');
    expect(root.textContent).not.toContain('No animals found');
    expect(button('Add your first animal')).toBeUndefined();
    await click(button('Show all animals')!);
    expect(field('search').value).toBe('');
    expect(rows()).toEqual(['B7', 'C2', 'C10']);
  });

  it('says the farm has no animals only when it has none', async () => {
    serve({ 'GET /api/animals?status=all': { animals: [] } });
    await show();
    expect(root.textContent).toContain('No animals found');
    expect(button('Add your first animal')).toBeTruthy();
  });

  it('links each animal to its own page', async () => {
    serve({ 'GET /api/animals?status=all': { animals: HERD } });
    await show();
    const open = root.querySelector<HTMLAnchorElement>('a[aria-label="Open C10"]')!;
    expect(open.getAttribute('href')).toBe(`#/animals/${HERD[0]!.id}`);
  });

  it('offers adding, editing and deleting only to someone who manages the herd', async () => {
    serve({ 'GET /api/animals?status=all': { animals: HERD } });
    signIn({ herd: 'view' });
    await show();
    expect(root.querySelector('.animal-row')).not.toBeNull();
    expect(root.querySelectorAll('.animal-row button')).toHaveLength(0);
    expect(button('Add Animal')).toBeUndefined();
  });

  it('draws one page of a thousand animals at a time', async () => {
    const many = Array.from({ length: 1000 }, (_, i) => animal(`T${i}`));
    serve({ 'GET /api/animals?status=all': { animals: many } });
    await show();
    expect(title()).toBe('Animals (1000)');
    expect(rows()).toHaveLength(PAGE_SIZE);
    expect(rows()[0]).toBe('T0');
    expect(root.querySelector('.pager')!.textContent).toContain(`1–${PAGE_SIZE} of 1000`);
    await click(button('Next'));
    expect(rows()[0]).toBe(`T${PAGE_SIZE}`);
    await type(field('search'), 't999');
    expect(rows()).toEqual(['T999']);
    expect(root.querySelector('.pager')).toBeNull();
  });
});

describe('adding an animal', () => {
  it('asks for the required fields, then sends the tag as typed, in upper case, and says so', async () => {
    const calls = serve({
      'GET /api/animals?status=all': { animals: [] },
      'POST /api/animals': { ok: true, animal_id: 'a1', farm_id: 'f1' },
    });
    await show();
    await click(button('Add Animal'));
    expect(dialog().getAttribute('aria-label')).toBe('Add New Animal');
    await submitDialog();
    expect(dialog().textContent).toContain('Please fill in all required fields (Tag ID, Breed, Sex, Life Stage).');

    await type(field('tag'), ' c-001');
    expect(field('tag').value).toBe(' c-001');
    expect(dialog().textContent).toContain('Will be saved as C-001');
    await type(field<HTMLSelectElement>('breed'), 'Other');
    await type(field('other-breed'), 'Kankrej');
    await type(field<HTMLSelectElement>('sex'), 'female');
    await type(field<HTMLSelectElement>('life-stage'), 'heifer');
    expect(field('paid-from')).toBeNull();
    await type(field('purchase-price'), '85,000');
    await submitDialog();
    expect(dialog().textContent).toContain('Say how it was paid: cash, bank, wallet or on credit.');
    expect(calls.filter((c) => c.method === 'POST')).toHaveLength(0);
    await type(field<HTMLSelectElement>('paid-from'), 'bank');
    await type(field('dam'), 'c1');
    await submitDialog();
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({
      tag_id: 'C-001',
      breed: 'Kankrej',
      sex: 'female',
      life_stage: 'heifer',
      dam_id: 'C1',
      purchase_price: '85000',
      paid_from: 'bank',
    });
    expect(root.querySelector('dialog')).toBeNull();
    expect(root.textContent).toContain('Animal C-001 added');
    expect(calls.filter((c) => c.method === 'GET' && c.path.startsWith('/api/animals'))).toHaveLength(2); // the list is read again
  });

  it('asks how a bought animal was paid, and adds a supplier for one bought on credit', async () => {
    const calls = serve({
      'GET /api/animals?status=all': { animals: [] },
      'GET /api/finance/parties': {
        parties: [
          { id: 'b1', kind: 'buyer', name: 'Ali Dairy', phone: null, balance: 0 },
          { id: 's1', kind: 'supplier', name: 'Mandi Traders', phone: null, balance: 0 },
        ],
      },
      'POST /api/finance/parties': { party: { id: 's2', kind: 'supplier', name: 'Haji Cattle', phone: null, balance: 0 } },
      'POST /api/animals': { ok: true, animal_id: 'a1', farm_id: 'f1' },
    });
    await show();
    await click(button('Add Animal'));
    await type(field('tag'), 'PK-0121');
    await type(field<HTMLSelectElement>('breed'), 'Sahiwal');
    await type(field<HTMLSelectElement>('sex'), 'female');
    await type(field<HTMLSelectElement>('life-stage'), 'heifer');
    await type(field('purchase-price'), '7,25');
    expect(dialog().textContent).toContain('Purchase Price: a comma only separates thousands');
    await type(field('purchase-price'), '1,20,000');
    const ways = [...field<HTMLSelectElement>('paid-from').options].map((o) => o.value);
    expect(ways).toEqual(['', 'cash', 'bank', 'wallet', 'credit', 'own_money']);
    expect(field<HTMLSelectElement>('paid-from').value).toBe(''); // never assumed to be cash
    await type(field<HTMLSelectElement>('paid-from'), 'credit');
    const suppliers = [...field<HTMLSelectElement>('paid-from-supplier').options].map((o) => o.textContent);
    expect(suppliers).toEqual(['Choose…', 'Mandi Traders', '+ Add a new supplier']); // suppliers only
    await submitDialog();
    expect(dialog().textContent).toContain('Choose the supplier it is owed to.');
    await type(field<HTMLSelectElement>('paid-from-supplier'), 'new');
    await type(field('paid-from-new-supplier'), ' Haji Cattle ');
    await submitDialog();
    const posts = calls.filter((c) => c.method === 'POST');
    expect(posts.map((c) => c.path)).toEqual(['/api/finance/parties', '/api/animals']);
    expect(posts[0]!.body).toEqual({ kind: 'supplier', name: 'Haji Cattle' });
    expect(posts[1]!.body).toMatchObject({ tag_id: 'PK-0121', purchase_price: '120000', paid_from: 'credit', supplier_id: 's2' });
  });

  it('shows a refusal inside the dialog and keeps what was typed', async () => {
    serve({
      'GET /api/animals?status=all': { animals: [] },
      'POST /api/animals': refusal(409, 'Tag "C001" already exists on this farm', 'duplicate_tag'),
    });
    await show();
    await click(button('Add Animal'));
    await type(field('tag'), 'C001');
    await type(field<HTMLSelectElement>('breed'), 'Jersey');
    await type(field<HTMLSelectElement>('sex'), 'female');
    await type(field<HTMLSelectElement>('life-stage'), 'calf');
    await submitDialog();
    expect(dialog().querySelector('[role="alert"]')!.textContent).toBe('Tag "C001" already exists on this farm');
    expect(field('tag').value).toBe('C001');
  });

  it('asks no price of someone who does not see money', async () => {
    serve({ 'GET /api/animals?status=all': { animals: [] } });
    signIn({ money: false });
    await show();
    await click(button('Add Animal'));
    expect(field('purchase-price')).toBeNull();
  });
});

describe('editing and deleting', () => {
  it('sends only the changed fields', async () => {
    const calls = serve({
      'GET /api/animals?status=all': { animals: HERD },
      [`PATCH /api/animal/${HERD[0]!.id}`]: { ok: true },
    });
    await show();
    await click(button('Edit C10'));
    expect(dialog().getAttribute('aria-label')).toBe('Edit Animal');
    await type(field<HTMLSelectElement>('life-stage'), 'dry_cow');
    await submitDialog();
    expect(calls.find((c) => c.method === 'PATCH')!.body).toEqual({ life_stage: 'dry_cow' });
    expect(root.textContent).toContain('Animal C10 saved');
  });

  it('choosing Dead saves the rest and opens Record Disposition on the animal page', async () => {
    const id = HERD[0]!.id;
    const calls = serve({ 'GET /api/animals?status=all': { animals: HERD }, [`PATCH /api/animal/${id}`]: { ok: true } });
    signIn({ money: false });
    await show();
    await click(button('Edit C10'));
    const status = field<HTMLSelectElement>('animal-status');
    expect([...status.options].map((o) => o.textContent)).toEqual(['Active', 'Dead']);
    expect(dialog().textContent).toContain('Dead opens the animal\'s own page at Record Disposition with Death chosen');
    await type(field('tag'), 'C11');
    await type(status, 'dead');
    await submitDialog();
    expect(calls.find((c) => c.method === 'PATCH')!.body).toEqual({ tag_id: 'C11' });
    expect(location.hash).toBe(`#/animals/${id}?exit=death`);
  });

  it('asks before deleting, and Cancel deletes nothing', async () => {
    const id = HERD[0]!.id;
    const calls = serve({
      'GET /api/animals?status=all': { animals: HERD },
      [`DELETE /api/animal/${id}`]: { ok: true, animal_id: id, removed: {} },
    });
    await show();
    await click(button('Delete C10'));
    expect(dialog().getAttribute('role')).toBe('alertdialog');
    expect(dialog().getAttribute('aria-label')).toBe('Delete C10?');
    expect(dialog().textContent).toContain('This also deletes its milk, health, breeding, vaccination and weight records and cannot be undone.');
    await click(button('Cancel'));
    expect(root.querySelector('dialog')).toBeNull();
    expect(calls.some((c) => c.method === 'DELETE')).toBe(false);

    await click(button('Delete C10'));
    await click([...dialog().querySelectorAll('button')].find((b) => b.textContent === 'Delete')!);
    expect(calls.filter((c) => c.method === 'DELETE')).toHaveLength(1);
    expect(root.textContent).toContain('Animal C10 deleted');
  });

  it('shows why a delete was refused', async () => {
    const id = HERD[0]!.id;
    serve({
      'GET /api/animals?status=all': { animals: HERD },
      [`DELETE /api/animal/${id}`]: refusal(409, 'Animal C10 cannot be deleted: another animal or a financial record still refers to it.', 'animal_in_use'),
    });
    await show();
    await click(button('Delete C10'));
    await click([...dialog().querySelectorAll('button')].find((b) => b.textContent === 'Delete')!);
    expect(dialog().textContent).toContain('cannot be deleted: another animal');
  });
});
