import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLocale } from '../i18n/locale';
import { RestoreCard } from '../setup/RestoreCard';
import { keepChosen } from './Backups';
import { backupNameDate, hourText, progressKey, sizeText, thousands } from './format';

describe('backup dates and sizes', () => {
  it.each([
    ['velmora-backup-2026-12-13-1727.json.gz', 'Sun 13 Dec 2026, 17:27'],
    ['velmora-backup-2025-01-05-0009-2.json.gz', 'Sun 5 Jan 2025, 00:09'],
    ['velmora-backup-2024-02-29-2359-99.json.gz', 'Thu 29 Feb 2024, 23:59'],
    ['velmora-backup-2025-01-05-0009.json', null],
    ['notes.txt', null],
  ])('%s is shown as %s', (name, shown) => {
    expect(backupNameDate(name)).toBe(shown);
  });

  it.each([
    [0, '1 KB'],
    [400, '1 KB'],
    [1536, '2 KB'],
    [1_048_575, '1024 KB'],
    [1_048_576, '1.0 MB'],
    [5_452_595, '5.2 MB'],
  ])('%d bytes are %s', (bytes, shown) => {
    expect(sizeText(bytes)).toBe(shown);
  });

  it('writes hours with two digits and counts with separators', () => {
    expect([hourText(0), hourText(7), hourText(23)]).toEqual(['00:00', '07:00', '23:00']);
    expect(thousands(1234567)).toBe('1,234,567');
  });
});

describe('what a long task says', () => {
  it.each([
    [null, 'backup', 'backups.progress.backup', {}],
    [{ task: 'backup', step: 'writing', done: 3, total: 50 }, 'backup', 'backups.progress.backupTables', { done: 3, total: 50 }],
    [{ task: 'backup', step: 'saving', done: 50, total: 50 }, 'backup', 'backups.progress.saving', {}],
    [null, 'restore', 'backups.progress.reading', {}],
    [{ task: 'restore', step: 'reading', done: 0, total: 0 }, 'restore', 'backups.progress.reading', {}],
    [{ task: 'restore', step: 'reading', done: 512, total: 2048 }, 'restore', 'backups.progress.reading', { done: 512, total: 2048 }],
    [{ task: 'restore', step: 'writing', done: 0, total: 50 }, 'restore', 'backups.progress.restoreTables', { done: 0, total: 50 }],
    [{ task: null }, 'copy', 'backups.progress.copying', {}],
  ] as const)('%j while %s runs', (p, started, key, args) => {
    expect(progressKey(p, started)).toEqual({ key, args });
  });
});

describe('the chosen USB stick', () => {
  const drives = [
    { path: '/media/a', label: 'Drive A:' },
    { path: '/media/b', label: 'Drive B:' },
  ];
  it.each([
    ['', '/media/a'],
    ['/media/b', '/media/b'],
    ['/media/gone', '/media/a'],
  ])('chosen %j stays or falls back to the first', (chosen, kept) => {
    expect(keepChosen(drives, chosen)).toBe(kept);
  });
  it('is none without drives', () => {
    expect(keepChosen([], '/media/a')).toBe('');
  });
});

describe('the restore card', () => {
  let root: HTMLElement;
  let calls: { path: string; type: string | null }[];
  const preview = (logins: number) => ({
    farm: { id: 'f1', name: '' },
    made_at: '2026-12-13T12:00:00.000Z',
    app_version: '0.3.0',
    total: 12345,
    logins,
  });
  function serve(answers: Record<string, () => Response>) {
    calls = [];
    vi.stubGlobal(
      'fetch',
      vi.fn(async (path: string, init?: RequestInit) => {
        const headers = (init?.headers ?? {}) as Record<string, string>;
        calls.push({ path, type: headers['Content-Type'] ?? null });
        const answer = answers[path];
        return answer ? answer() : new Response('{"error":"Not found.","code":"not_found"}', { status: 404 });
      }),
    );
  }
  const json = (body: unknown, status = 200) => () => new Response(JSON.stringify(body), { status });
  const settle = () =>
    act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
  const button = (text: string) => [...root.querySelectorAll('button')].find((b) => b.textContent === text)!;

  beforeEach(() => {
    root = document.createElement('div');
    document.body.appendChild(root);
  });
  afterEach(() => {
    render(null, root);
    root.remove();
    setLocale('en');
    vi.unstubAllGlobals();
  });

  it('offers the newest five backups, previews the chosen one and restores it', async () => {
    const backups = Array.from({ length: 7 }, (_, i) => ({ name: `velmora-backup-2026-12-0${i + 1}-2000.json.gz`, size: 2048, date: '' })).reverse();
    serve({
      '/api/app/backups': json({ backups, hour: 20, linked: false, last: null }),
      '/api/app/backups/preview': json(preview(1)),
      '/api/app/backups/restore': json({ farm: { farmId: 'f1', name: '' }, total: 12345, loginsExist: true }),
    });
    const restored = vi.fn();
    await act(async () => render(<RestoreCard onRestored={restored} />, root));
    await settle();
    expect(root.textContent).toContain('Backups on this computer');
    const uses = [...root.querySelectorAll('button')].filter((b) => b.textContent === 'Use this backup');
    expect(uses).toHaveLength(5);
    expect(root.textContent).toContain('Mon 7 Dec 2026, 20:00 (2 KB)');
    expect(root.querySelector('.field-label')?.textContent).toBe('Or choose a backup file (from a USB stick)');
    expect(button('Restore this farm').disabled).toBe(true);

    await act(async () => uses[0]!.click());
    await settle();
    expect(root.querySelector('.backup-preview h3')?.textContent).toBe('Farm');
    expect(root.textContent).toContain('by Velmora 0.3.0.');
    expect(root.textContent).toContain('12,345 records.');
    expect(root.textContent).toContain('1 person has a login: after the restore, sign in with your own login ID and password.');
    expect(button('Restore this farm').disabled).toBe(false);

    await act(async () => button('Restore this farm').click());
    await settle();
    expect(restored).toHaveBeenCalledOnce();
    expect(calls.filter((c) => c.path === '/api/app/backups/restore')).toHaveLength(1);
  });

  it('sends a chosen file as gzip bytes and shows a refusal as it was worded', async () => {
    serve({
      '/api/app/backups': json({ backups: [], hour: 20, linked: false, last: null }),
      '/api/app/backups/preview': json({ error: 'This is not a Velmora backup.', code: 'invalid_request' }, 400),
    });
    await act(async () => render(<RestoreCard onRestored={() => {}} />, root));
    await settle();
    expect(root.querySelector('.field-label')?.textContent).toBe('Choose a backup file (from a USB stick)');
    const input = root.querySelector('input[type=file]') as HTMLInputElement;
    Object.defineProperty(input, 'files', { value: [new File([new Uint8Array([31, 139])], 'x.json.gz')] });
    await act(async () => {
      input.dispatchEvent(new Event('change'));
    });
    await settle();
    expect(calls.find((c) => c.path === '/api/app/backups/preview')?.type).toBe('application/gzip');
    expect(root.querySelector('[role=alert]')?.textContent).toBe('This is not a Velmora backup.');
    expect(button('Restore this farm').disabled).toBe(true);
  });

  it('says nobody has a login, in Urdu too', async () => {
    serve({
      '/api/app/backups': json({ backups: [{ name: 'velmora-backup-2026-12-01-2000.json.gz', size: 10, date: '' }], hour: 20, linked: false, last: null }),
      '/api/app/backups/preview': json(preview(0)),
    });
    await act(async () => render(<RestoreCard onRestored={() => {}} />, root));
    await settle();
    await act(async () => button('Use this backup').click());
    await settle();
    expect(root.textContent).toContain('Nobody has a login: the farm opens without asking who is using it.');
    await act(async () => setLocale('ur'));
    expect(root.textContent).toContain('یہ فارم بحال کریں');
  });
});
