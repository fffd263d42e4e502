import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { animal, click, flush, serve, signIn, type } from './testing';
import { sortBy, YourHerd } from './YourHerd';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const HERD = [
  animal('C10', { breed: 'Sahiwal', dob: '2020-01-01' }),
  animal('C2', { breed: 'Jersey', status: 'sold', life_stage: 'dry_cow', dob: '2019-05-05' }),
  animal('B7', { breed: 'Cholistani', sex: 'male', life_stage: 'bull' }),
  animal('X1', { life_stage: null, status: 'dead' }),
];

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  signIn();
  serve({ 'GET /api/animals?status=all': { animals: HERD } });
});
afterEach(() => {
  render(null, root);
  root.remove();
});

async function show() {
  await act(async () => void render(<YourHerd />, root));
  await flush();
}
const tags = () => [...root.querySelectorAll('.herd-table tbody tr td:first-child')].map((td) => td.textContent);
const select = (label: string) => root.querySelector(`select[aria-label="${label}"]`) as HTMLSelectElement;

describe('Your Herd', () => {
  it('counts all, females, males and active, by life stage and by sex', async () => {
    await show();
    expect(root.querySelector('h1')!.textContent).toBe('Your Herd');
    expect(root.textContent).toContain('Composition by sex, life stage and status');
    const totals = [...root.querySelectorAll('.herd-totals .total')].map((t) => t.textContent);
    expect(totals).toEqual(['4All animals', '3Females', '1Males', '2Active']);
    const byStage = [...root.querySelectorAll('.herd-counts')][0]!.textContent!;
    expect(byStage).toContain('Milking Cow1Dry Cow1Bull1Steer0Unspecified1');
    const bySex = [...root.querySelectorAll('.herd-counts')][1]!.textContent;
    expect(bySex).toBe('Female3Male1');
  });

  it('filters the table by text, sex, stage and status', async () => {
    await show();
    expect(tags()).toEqual(['B7', 'C2', 'C10', 'X1']);
    await type(root.querySelector<HTMLInputElement>('.herd-table-card input[type="search"]')!, 'sahi');
    expect(tags()).toEqual(['C10']);
    await type(root.querySelector<HTMLInputElement>('.herd-table-card input[type="search"]')!, '');
    await type(select('Sex'), 'male');
    expect(tags()).toEqual(['B7']);
    await type(select('Sex'), '');
    await type(select('Life Stage'), '');
    expect(tags()).toEqual(['X1']);
    await type(select('Life Stage'), '*');
    await type(select('Status'), 'sold');
    expect(tags()).toEqual(['C2']);
  });

  it('sorts by a column, the second press turning the order round', async () => {
    await show();
    const dobHeader = root.querySelector<HTMLButtonElement>('button[aria-label="Sort by DOB"]')!;
    await click(dobHeader);
    expect(tags()).toEqual(['C2', 'C10', 'B7', 'X1']);
    expect(dobHeader.closest('th')!.getAttribute('aria-sort')).toBe('ascending');
    await click(dobHeader);
    expect(tags()).toEqual(['C10', 'C2', 'B7', 'X1']);
  });
});

describe('sorting the table', () => {
  it('keeps empty values last whichever the order', () => {
    const byBreed = (descending: boolean) => sortBy(HERD, 'breed', descending).map((a) => a.tag_id);
    expect(byBreed(false)).toEqual(['B7', 'C2', 'C10', 'X1']);
    expect(byBreed(true)).toEqual(['C10', 'C2', 'B7', 'X1']);
  });
});
