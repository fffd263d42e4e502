import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, postForm } from '../api/client';
import { AnimalList } from './AnimalList';
import { buttonIn, click, flush, serve, signIn, submit } from './testing';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn(), postForm: vi.fn() }));

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  signIn();
  serve({ 'GET /api/animals?status=all': { animals: [] } });
});
afterEach(() => {
  render(null, root);
  root.remove();
  vi.mocked(postForm).mockReset();
});

async function openDialog() {
  await act(async () => void render(<AnimalList />, root));
  await flush();
  await click(buttonIn(root, 'Import Records')!);
  return root.querySelector('dialog')!;
}

async function choose(dialog: HTMLElement, name: string) {
  const input = dialog.querySelector<HTMLInputElement>('input[type="file"]')!;
  const file = new File(['tag_id\nC1\n'], name, { type: 'text/csv' });
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  await act(async () => void input.dispatchEvent(new Event('change', { bubbles: true })));
  return file;
}

describe('Import Records', () => {
  it('explains the columns, offers the sample until a file is chosen, and shows the summary', async () => {
    let answer!: (v: unknown) => void;
    vi.mocked(postForm).mockImplementation(() => new Promise((r) => (answer = r)));
    const dialog = await openDialog();
    expect(dialog.textContent).toContain('only tag_id is required.');
    expect(dialog.querySelector('strong')!.textContent).toBe('tag_id');
    expect(dialog.textContent).toContain('sire_id, dam_id, purchase_price, notes.');
    expect(dialog.textContent).toContain('purchase_price records an expense/purchase transaction.');
    const sample = [...dialog.querySelectorAll('a')].find((a) => a.textContent === 'Download sample CSV template')!;
    expect(sample.getAttribute('href')).toBe('/sample-animals.csv');
    expect(buttonIn(dialog, 'Import')!.disabled).toBe(true);

    const file = await choose(dialog, 'herd.xlsx');
    expect(dialog.textContent).not.toContain('Download sample CSV template');
    await submit(dialog.querySelector('form')!);
    expect(buttonIn(dialog, 'Importing...')!.disabled).toBe(true);
    const [path, form] = vi.mocked(postForm).mock.calls[0]!;
    expect(path).toBe('/api/animals/import');
    expect((form as FormData).get('file')).toBeInstanceOf(File);
    expect(((form as FormData).get('file') as File).name).toBe(file.name);

    await act(async () => answer({ ok: true, imported: 2, duplicates: 1, errors: ["Row 3 (tag X): 'sex' must be female or male", 'Row 4: tag "A" already exists on this farm'] }));
    await flush();
    expect(dialog.textContent).toContain('2 animal(s) imported');
    expect(dialog.textContent).toContain('1 duplicate(s) skipped');
    expect([...dialog.querySelectorAll('.import-messages li')].map((l) => l.textContent)).toEqual([
      "Row 3 (tag X): 'sex' must be female or male",
      'Row 4: tag "A" already exists on this farm',
    ]);
    expect(buttonIn(dialog, 'Close')).toBeTruthy();
  });

  it('leaves purchase prices out for someone who does not see money', async () => {
    signIn({ money: false });
    const dialog = await openDialog();
    expect(dialog.textContent).toContain('dam_id, notes.');
    expect(dialog.textContent).not.toContain('purchase_price');
  });

  it('shows the rows of a file where none passed, a refusal, or its own words', async () => {
    const dialog = await openDialog();
    await choose(dialog, 'herd.csv');
    const cases: [unknown, string[]][] = [
      [new ApiError('Velmora refused the request (400).', 400, null, false, { ok: false, imported: 0, errors: ["Row 2: 'tag_id' is required"] }),
        ['0 animal(s) imported', "Row 2: 'tag_id' is required"]],
      [new ApiError('File too large (max 10 MB)', 413, null, true), ['File too large (max 10 MB)']],
      [new ApiError('Velmora refused the request (500).', 500, null, false), ['Import failed']],
    ];
    for (const [refusal, shown] of cases) {
      vi.mocked(postForm).mockRejectedValueOnce(refusal);
      await submit(dialog.querySelector('form')!);
      for (const text of shown) expect(dialog.textContent).toContain(text);
    }
  });

  it('is offered only to someone who manages the herd', async () => {
    signIn({ herd: 'record' });
    await act(async () => void render(<AnimalList />, root));
    await flush();
    expect(buttonIn(root, 'Import Records')).toBeUndefined();
  });
});
