// The milk screen's file import (milk/MilkImport.tsx): batches of 500, one
// retry on 409, and the words of a failure part way through.
import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError, postForm, request } from '../api/client';
import { batchesOf, fileKindOf, MilkImportCard, saveInBatches } from '../milk/MilkImport';
import type { MilkImportRecord } from './importApi';
import { buttonIn, click, flush, signIn } from './testing';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn(), postForm: vi.fn() }));

const record = (i: number): MilkImportRecord => ({
  animal_id: `a${i}`, date: '2025-12-01', session: 'morning', litres: 9.5, fat_pct: i === 0 ? 4.1 : null, protein_pct: null, scc: null,
});
const records = (n: number) => Array.from({ length: n }, (_, i) => record(i));
const saved = (rows: number, replaced = 0) => ({ ok: true as const, added: rows - replaced, replaced });
const refusal = (status: number, message: string, fromServer = true) => new ApiError(message, status, null, fromServer);

describe('the milk import rules', () => {
  it('reads files by their ending', () => {
    expect(fileKindOf('Milk.CSV')).toEqual({ kind: 'text' });
    expect(fileKindOf('book.txt')).toEqual({ kind: 'text' });
    expect(fileKindOf('book.xls')).toEqual({ kind: 'workbook' });
    expect(fileKindOf('book.xlsx')).toEqual({ kind: 'workbook' });
    expect(fileKindOf('book.ods')).toEqual({ kind: 'unknown', ending: 'ods' });
    expect(fileKindOf('book')).toEqual({ kind: 'unknown', ending: '' });
  });

  it('cuts batches of 500', () => {
    expect(batchesOf(records(1201)).map((b) => b.length)).toEqual([500, 500, 201]);
    expect(batchesOf([])).toEqual([]);
  });

  it('saves every batch in order and sends a batch refused with 409 once more', async () => {
    const sizes: number[] = [];
    let conflicts = 1;
    const save = vi.fn(async (batch: MilkImportRecord[]) => {
      sizes.push(batch.length);
      if (sizes.length === 2 && conflicts-- > 0) throw refusal(409, 'This milking was just recorded by someone else. Try again.');
      return saved(batch.length, batch.length === 200 ? 3 : 0);
    });
    const progress: number[] = [];
    const out = await saveInBatches(records(1200), save, (n) => progress.push(n));
    expect(sizes).toEqual([500, 500, 500, 200]);
    expect(progress).toEqual([500, 1000, 1200]);
    expect(out).toEqual({ added: 1197, replaced: 3, saved: 1200, failure: null });
  });

  it('stops at the first failure and says what may have been saved', async () => {
    const keep = '. Fix the problem and import the same file again: milkings already saved are updated, not repeated.';
    const cases: [ApiError, string][] = [
      [refusal(400, 'An animal is not on your farm.'), 'An animal is not on your farm. 500 of 1200 rows were saved before this; the rest were not.'],
      [refusal(401, 'Sign in first.'), 'Your session has ended. Sign in again. 500 of 1200 rows were saved before this; the rest were not.'],
      [refusal(0, 'x', false), 'No answer from the server. Check your connection. 500 of 1200 rows were saved before this; the next 500 rows may or may not have been saved, and the rest were not.'],
      [refusal(500, 'x', false), 'Could not save the milk. 500 of 1200 rows were saved before this; the next 500 rows may or may not have been saved, and the rest were not.'],
      [refusal(409, 'This milking was just recorded by someone else. Try again.'), 'This milking was just recorded by someone else. Try again. 500 of 1200 rows were saved before this; the rest were not.'],
    ];
    for (const [error, text] of cases) {
      let calls = 0;
      const out = await saveInBatches(records(1200), async (b) => {
        if (++calls >= 2) throw error;
        return saved(b.length);
      }, () => {});
      expect(out.saved).toBe(500);
      expect(out.failure).toBe(text.slice(0, -1) + keep);
      expect(calls).toBe(error.status === 409 ? 3 : 2);
    }
  });
});

describe('the Import from Excel or CSV file card', () => {
  let root: HTMLElement;
  beforeEach(() => {
    root = document.createElement('div');
    document.body.appendChild(root);
    signIn();
  });
  afterEach(() => {
    render(null, root);
    root.remove();
    vi.mocked(postForm).mockReset();
    vi.mocked(request).mockReset();
  });

  async function show(onSaved = () => {}) {
    await act(async () => void render(<MilkImportCard defaultDate="2025-12-13" onSaved={onSaved} />, root));
  }
  async function choose(name: string) {
    const input = root.querySelector<HTMLInputElement>('input[type="file"]')!;
    Object.defineProperty(input, 'files', { value: [new File(['x'], name)], configurable: true });
    await act(async () => void input.dispatchEvent(new Event('change', { bubbles: true })));
  }

  it('checks the file in the core, saves its records and lists the first 20 messages', async () => {
    const messages = Array.from({ length: 23 }, (_, i) => `Row ${i + 2}: animal "X${i}" is not on your farm`);
    vi.mocked(postForm).mockResolvedValue({ records: records(2), errors: messages });
    vi.mocked(request).mockResolvedValue(saved(2, 1));
    const onSaved = vi.fn();
    await show(onSaved);
    expect(root.textContent).toContain('The file needs the columns tag_id, date and volume_liters');
    expect(root.querySelector('a')!.getAttribute('href')).toBe('/samples/milk_records_sample.csv');
    expect(root.querySelector('a')!.getAttribute('download')).toBe('milk_records_sample.csv');
    await choose('book.xlsx');
    await click(buttonIn(root, 'Import file')!);
    await flush();

    const [path, form] = vi.mocked(postForm).mock.calls[0]!;
    expect(path).toBe('/api/milk/import/check');
    expect((form as FormData).get('default_date')).toBe('2025-12-13');
    expect(vi.mocked(request).mock.calls[0]).toEqual(['PUT', '/api/milk/records', {
      rows: [
        { animal_id: 'a0', date: '2025-12-01', session: 'morning', litres: 9.5, fat_pct: 4.1 },
        { animal_id: 'a1', date: '2025-12-01', session: 'morning', litres: 9.5 },
      ],
    }]);
    expect(root.textContent).toContain('Imported 2 records');
    expect(root.textContent).toContain('1 replaced milk already recorded for the same animal, day and milking');
    const shown = [...root.querySelectorAll('.import-messages li')].map((l) => l.textContent);
    expect(shown).toHaveLength(21);
    expect(shown[19]).toBe(messages[19]);
    expect(shown[20]).toBe('…and 3 more');
    expect(onSaved).toHaveBeenCalledOnce();
  });

  it('shows the saving progress and asks to keep the page open', async () => {
    vi.mocked(postForm).mockResolvedValue({ records: records(700), errors: [] });
    let release!: (v: unknown) => void;
    vi.mocked(request).mockImplementationOnce(async () => saved(500)).mockImplementationOnce(() => new Promise((r) => (release = r)));
    await show();
    await choose('book.csv');
    await click(buttonIn(root, 'Import file')!);
    await flush();
    expect(root.textContent).toContain('Saving… 500 of 700 rows saved. Keep this page open.');
    expect(root.querySelector('progress')!.getAttribute('value')).toBe('500');
    await act(async () => release(saved(200)));
    await flush();
    expect(root.textContent).toContain('Imported 700 records');
  });

  it('refuses a file it cannot read, and shows the check refusal', async () => {
    await show();
    await choose('book.ods');
    await click(buttonIn(root, 'Import file')!);
    expect(root.textContent).toContain('This file type (.ods) cannot be read. Use .csv, .xlsx or .xls.');
    expect(postForm).not.toHaveBeenCalled();

    vi.mocked(postForm).mockRejectedValueOnce(refusal(400, 'The file is missing column(s): date. Download the sample file to see the layout.'));
    await choose('book.csv');
    await click(buttonIn(root, 'Import file')!);
    expect(root.textContent).toContain('The file is missing column(s): date.');

    vi.mocked(postForm).mockRejectedValueOnce(refusal(501, 'Importing milk records from a file is not available on this computer yet.'));
    await choose('book.xls');
    await click(buttonIn(root, 'Import file')!);
    expect(root.textContent).toContain('Excel files cannot be read on this computer yet. Save the sheet as CSV and import that.');
  });
});
