import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AnimalPage } from './AnimalPage';
import type { AnimalDetail } from './herdApi';
import { animal, flush, refusal, serve, signIn, submit, type, type Answer } from './testing';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const cow: AnimalDetail = {
  ...animal('C001', { breed: 'Sahiwal', dob: '2021-04-01', parity: 0 }),
  sire_id: null,
  dam_id: 'd1',
  sire: null,
  dam: { tag_id: 'C000' },
};
const one = `/api/animal/${cow.id}`;
const money = `/api/finance/animal/${cow.id}`;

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

function serveCow(extra: Record<string, Answer> = {}, who: AnimalDetail = cow) {
  return serve({ [`GET ${one}`]: { animal: who }, [`GET ${one}/weight`]: { weights: [] }, ...extra });
}
async function show(query = '') {
  await act(async () => void render(<AnimalPage id={cow.id} query={query} />, root));
  await flush();
}
const field = <T extends Element = HTMLInputElement>(name: string) => root.querySelector(`[name="${name}"]`) as T;
const card = (title: string) => [...root.querySelectorAll('section.card')].find((c) => c.querySelector('h2')?.textContent === title);
const details = () => [...root.querySelectorAll('.animal-details dt')].map((d) => `${d.textContent}=${d.nextElementSibling!.textContent}`);

describe("the animal's page", () => {
  it('shows the tag as title and only the fields the animal has', async () => {
    serveCow();
    await show();
    expect(root.querySelector('h1')!.textContent).toBe('C001');
    expect(root.querySelector('a[href="#/animals"]')!.textContent).toBe('Back to Animals');
    expect(details()).toEqual([
      'Tag ID=C001',
      'Status=Active',
      'Sex=Female',
      'Life Stage=Milking Cow',
      'Breed=Sahiwal',
      'DOB=2021-04-01',
      'Dam (Tag)=C000',
      'Parity=0',
    ]);
  });

  it('says so when there is no such animal', async () => {
    serve({ [`GET ${one}`]: refusal(404, 'Animal not found', 'not_found') });
    await show();
    expect(root.querySelector('h1')!.textContent).toBe('Animal not found');
  });
});

describe('Record Disposition', () => {
  it('is offered only for an active animal to someone who manages the herd', async () => {
    serveCow();
    signIn({ herd: 'record' });
    await show();
    expect(card('Record Disposition')).toBeUndefined();
    render(null, root);
    signIn();
    serveCow({}, { ...cow, status: 'sold' });
    await show();
    expect(card('Record Disposition')).toBeUndefined();
  });

  it('offers only Death to someone who does not see money', async () => {
    serveCow();
    signIn({ money: false });
    await show();
    expect([...field<HTMLSelectElement>('exit-event').options].map((o) => o.textContent)).toEqual(['Death (loss)']);
    expect(field('exit-amount')).toBeNull();
  });

  it('opens with the event another screen sent the person for', async () => {
    serveCow();
    await show('exit=cull');
    expect(field<HTMLSelectElement>('exit-event').value).toBe('cull');
    expect(document.activeElement).toBe(field('exit-event'));
  });

  it('wants a positive amount and where the money went for a sale, then records it and shows the new status', async () => {
    let status = 'active';
    const calls = serve({
      [`GET ${one}`]: () => ({ animal: { ...cow, status } }),
      [`GET ${one}/weight`]: { weights: [] },
      [`POST ${one}/event`]: () => ((status = 'sold'), { ok: true, animal_id: cow.id, status }),
    });
    await show();
    const form = card('Record Disposition')!.querySelector('form')!;
    expect([...field<HTMLSelectElement>('exit-event').options].map((o) => o.textContent)).toEqual([
      'Sell (income)',
      'Cull (slaughter sale)',
      'Death (loss)',
    ]);
    await type(field('exit-amount'), '0');
    await submit(form);
    expect(form.textContent).toContain('Please enter a positive amount.');
    expect(calls.some((c) => c.method === 'POST')).toBe(false);

    await type(field('exit-amount'), '1,20,000');
    await type(field<HTMLSelectElement>('exit-reason'), 'low_milk');
    await submit(form);
    expect(form.textContent).toContain('Say where the money was received: cash, bank or wallet.');
    expect(calls.some((c) => c.method === 'POST')).toBe(false);
    expect([...field<HTMLSelectElement>('exit-paid-into').options].map((o) => o.value)).toEqual(['', 'cash', 'bank', 'wallet']);
    await type(field<HTMLSelectElement>('exit-paid-into'), 'bank');
    await submit(form);
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({ event: 'sale', amount: '120000', reason: 'low_milk', paid_into: 'bank' });
    expect(root.textContent).toContain('Recorded: Sold');
    expect(details()).toContain('Status=Sold');
    expect(card('Record Disposition')).toBeUndefined();
  });

  it('sends a death without an amount, with its date', async () => {
    const calls = serveCow({ [`POST ${one}/event`]: { ok: true, animal_id: cow.id, status: 'dead' } });
    await show('exit=death');
    expect(field('exit-amount')).toBeNull();
    await type(field('exit-date'), '2026-02-03');
    await submit(card('Record Disposition')!.querySelector('form')!);
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({ event: 'death', date: '2026-02-03' });
  });
});

describe('the Weight card', () => {
  it('lists the weights newest first with the daily gain against the next older one', async () => {
    serveCow({
      [`GET ${one}/weight`]: {
        weights: [
          { id: 'w3', date: '2026-03-11', kg: 310, method: 'tape' },
          { id: 'w2', date: '2026-03-01', kg: 300, method: 'scale' },
          { id: 'w1', date: '2026-03-01', kg: 298, method: 'scale' },
        ],
      },
    });
    await show();
    const items = [...card('Weight')!.querySelectorAll('li')].map((li) => li.textContent);
    expect(items).toEqual(['Wed 11 Mar 2026Weigh tape310 kg+1000 g/day', 'Sun 1 Mar 2026Scale300 kg', 'Sun 1 Mar 2026Scale298 kg']);
  });

  it("uses the core's gain when the answer carries one", async () => {
    serveCow({
      [`GET ${one}/weight`]: {
        weights: [
          { id: 'w2', date: '2026-03-11', kg: 310, method: 'scale', gain_g_per_day: 1000 },
          { id: 'w1', date: '2026-03-01', kg: 300, method: 'scale', gain_g_per_day: -250 },
        ],
      },
    });
    await show();
    expect([...card('Weight')!.querySelectorAll('.gain')].map((g) => g.textContent)).toEqual(['+1000 g/day', '-250 g/day']);
  });

  it('saves a weight and reads the list again', async () => {
    let weights: unknown[] = [];
    const calls = serve({
      [`GET ${one}`]: { animal: cow },
      [`GET ${one}/weight`]: () => ({ weights }),
      [`POST ${one}/weight`]: () => ((weights = [{ id: 'w1', date: '2026-03-01', kg: 250.5, method: 'tape' }]), { ok: true, id: 'w1' }),
    });
    await show();
    expect(card('Weight')!.textContent).toContain('No weight recorded yet.');
    await type(field('weight-kg'), '250.5');
    await type(field<HTMLSelectElement>('weight-method'), 'tape');
    await type(field('weight-date'), '2026-03-01');
    await submit(card('Weight')!.querySelector('form')!);
    expect(calls.find((c) => c.method === 'POST')!.body).toEqual({ date: '2026-03-01', kg: '250.5', method: 'tape' });
    expect(card('Weight')!.textContent).toContain('Weight saved');
    expect(card('Weight')!.textContent).toContain('250.5 kg');
  });

  it('shows a refusal of the weight', async () => {
    serveCow({ [`POST ${one}/weight`]: refusal(400, 'Enter the weight in kg and the date.', 'invalid_request') });
    await show();
    await submit(card('Weight')!.querySelector('form')!);
    expect(card('Weight')!.querySelector('[role="alert"]')!.textContent).toBe('Enter the weight in kg and the date.');
  });

  it('has no form for someone who may only look', async () => {
    serveCow();
    signIn({ herd: 'view' });
    await show();
    expect(card('Weight')!.querySelector('form')).toBeNull();
  });
});

describe('the Money card', () => {
  it("shows the animal's entries once the books answer, reversals struck through", async () => {
    serveCow({
      [`GET ${money}`]: {
        value: 85000,
        entries: [
          { id: 'e2', date: '2026-02-01', kind: 'reversal', memo: 'Reversal', amount: 85000, reversed: false, is_reversal: true },
          { id: 'e1', date: '2026-01-10', kind: 'animal_purchase', memo: null, amount: 85000, reversed: true, is_reversal: false },
        ],
      },
    });
    await show();
    const c = card('Money')!;
    expect(c.textContent).toContain('In the books at Rs 85,000');
    expect(c.querySelectorAll('li')).toHaveLength(2);
    expect(c.querySelector('li.reversed s')!.textContent).toContain('animal purchase');
  });

  it('says when there are no entries yet', async () => {
    serveCow({ [`GET ${money}`]: { value: 0, entries: [] } });
    await show();
    expect(card('Money')!.textContent).toBe('MoneyNo money entries for this animal yet.');
  });

  it.each([
    ['the books cannot say (404)', refusal(404, 'Not found.', 'not_found')],
    ['the books are not open to the person (403)', refusal(403, 'You do not have access to Finance.', 'forbidden')],
  ])('stays away when %s', async (_, answer) => {
    serveCow({ [`GET ${money}`]: answer });
    await show();
    expect(card('Money')).toBeUndefined();
  });

  it('is not asked for by someone who does not see money', async () => {
    const calls = serveCow({ [`GET ${money}`]: { value: 0, entries: [] } });
    signIn({ money: false });
    await show();
    expect(calls.some((c) => c.path === money)).toBe(false);
    expect(card('Money')).toBeUndefined();
  });
});
