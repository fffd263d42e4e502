import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/client';
import { setLocale } from '../i18n/locale';
import { ExportRecords } from './ExportRecords';
import { FarmDataCard } from './FarmDataCard';
import { downloadFailure, downloadSaid, leftOut, progressSaid } from './rules';

describe('what the farm-data card says', () => {
  const data = { bytes: new Blob([]), name: 'velmora-farm-2026-01-02.zip', rows: 12345, saved: null, saveFailed: null };

  it.each([
    [{ saved: '/home/a/Documents/Velmora exports/x.zip' }, false, ['Saved to /home/a/Documents/Velmora exports/x.zip: 12,345 records.']],
    [{ saveFailed: 'The Documents folder could not be found: no home' }, false, ['The file could not be saved. The Documents folder could not be found: no home']],
    [{ saved: '/d/x.zip' }, true, ['Saved to /d/x.zip: 12,345 records.', 'Downloaded velmora-farm-2026-01-02.zip: 12,345 records.']],
    [{ name: null }, true, ['Downloaded velmora-farm-data.zip: 12,345 records.']],
  ])('%j in a browser: %s', (over, inBrowser, texts) => {
    expect(downloadSaid({ ...data, ...over }, inBrowser).map((s) => s.text)).toEqual(texts);
  });

  it.each([
    [new ApiError("Only the farm owner can download the farm's data.", 403, null, true), "Only the farm owner can download the farm's data."],
    [new ApiError('', 500, null, false), 'The download could not be prepared (500).'],
    [new ApiError('no answer', 0, 'network', false), 'Could not reach the server. Check the connection and try again.'],
  ])('a failure: %s', (e, text) => {
    expect(downloadFailure(e)).toBe(text);
  });

  it('counts a table out only when it is not always written and holds nothing', () => {
    expect(leftOut({ table: 'crop_fields', file: 'crop_fields.csv', always: false, count: 0 })).toBe(true);
    expect(leftOut({ table: 'animals', file: 'animals.csv', always: true, count: 0 })).toBe(false);
    expect(leftOut({ table: 'crop_fields', file: 'crop_fields.csv', always: false, count: 2 })).toBe(false);
  });

  it('says how far a running export is', () => {
    expect(progressSaid(null, 'download').key).toBe('export.progress.preparing');
    expect(progressSaid({ task: 'backup', step: 'writing', done: 1, total: 9 }, 'records').key).toBe('export.progress.reading');
    expect(progressSaid({ task: 'export', step: 'writing', done: 3, total: 9 }, 'download')).toEqual({
      key: 'export.progress.writing',
      args: { done: 3, total: 9 },
    });
  });
});

describe('the export screens', () => {
  let root: HTMLElement;
  const json = (body: unknown, status = 200) => new Response(JSON.stringify(body), { status });
  const settle = () =>
    act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
  const button = (text: string) => [...root.querySelectorAll('button')].find((b) => b.textContent === text)!;
  const counts = {
    tables: [
      { table: 'animals', file: 'animals.csv', always: true, count: 1234 },
      { table: 'crop_fields', file: 'crop_fields.csv', always: false, count: 0 },
    ],
    total: 1234,
    money: true,
  };

  beforeEach(() => {
    root = document.createElement('div');
    document.body.appendChild(root);
  });
  afterEach(() => {
    render(null, root);
    root.remove();
    setLocale('en');
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });

  it('Export records counts first, then saves and says where', async () => {
    let release: () => void = () => {};
    const counted = new Promise<void>((r) => (release = r));
    vi.stubGlobal(
      'fetch',
      vi.fn(async (path: string, init?: RequestInit) => {
        if (path === '/api/export/records' && init?.method === 'GET') {
          await counted;
          return json(counts);
        }
        if (path === '/api/export/records') {
          return json({ path: '/d/Velmora exports/Velmora export 2026-01-02 10-11-12', folder: 'Velmora export 2026-01-02 10-11-12', files: ['animals.csv', 'README.txt'], ...counts });
        }
        return json({ task: null });
      }),
    );
    await act(async () => render(<ExportRecords />, root));
    expect(button('Export all records').disabled).toBe(true);
    expect(root.textContent).toContain('The button works once the records are counted.');
    release();
    await settle();
    expect(button('Export all records').disabled).toBe(false);
    expect(root.textContent).toContain('1,234');
    expect(root.textContent).toContain('left out, none recorded');
    expect(root.textContent).toContain('1,234 records in all, and a README.txt');
    await act(async () => button('Export all records').click());
    await settle();
    expect(root.textContent).toContain('Saved 2 files to /d/Velmora exports/Velmora export 2026-01-02 10-11-12');
    expect(root.textContent).toContain('then the folder Velmora export 2026-01-02 10-11-12.');
  });

  it('Export records shows why it failed', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async (_path: string, init?: RequestInit) =>
        init?.method === 'GET' ? json(counts) : json({ error: 'There are no files to save.' }, 400),
      ),
    );
    await act(async () => render(<ExportRecords />, root));
    await settle();
    await act(async () => button('Export all records').click());
    await settle();
    expect(root.querySelector('[role=alert]')?.textContent).toBe('The records could not be exported. There are no files to save. You can try again.');
  });

  it('the farm-data card shows a refusal in its own words', async () => {
    vi.stubGlobal('fetch', vi.fn(async () => json({ error: "Only the farm owner can download the farm's data." }, 403)));
    await act(async () => render(<FarmDataCard />, root));
    await act(async () => button("Download my farm's data").click());
    await settle();
    expect(root.querySelector('[role=alert]')?.textContent).toBe("Only the farm owner can download the farm's data.");
  });

  it('the farm-data card tells where the file was kept', async () => {
    const handed = vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:x');
    vi.spyOn(URL, 'revokeObjectURL').mockImplementation(() => {});
    vi.stubGlobal(
      'fetch',
      vi.fn(
        async () =>
          new Response(new Blob(['PK']), {
            status: 200,
            headers: {
              'Content-Type': 'application/zip',
              'X-Export-File': 'velmora-farm-2026-01-02.zip',
              'X-Export-Rows': '42',
              'X-Export-Saved': '%2Fd%2FVelmora%20exports%2Fvelmora-farm-2026-01-02.zip',
            },
          }),
      ),
    );
    await act(async () => render(<FarmDataCard />, root));
    await act(async () => button("Download my farm's data").click());
    await settle();
    expect(root.textContent).toContain('Saved to /d/Velmora exports/velmora-farm-2026-01-02.zip: 42 records.');
    expect(root.textContent).toContain('Downloaded velmora-farm-2026-01-02.zip: 42 records.');
    expect(handed).toHaveBeenCalledTimes(1);
  });
});
