import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { Backups } from './Backups';

const NAME = 'velmora-backup-2026-12-13-2000.json.gz';
const LIST = { backups: [{ name: NAME, size: 3_145_728, date: '' }], hour: 20, linked: false, last: { failed: 'The disk is full.' } };

let root: HTMLElement;
let posted: { path: string; body: unknown }[];

function serve(answers: Record<string, (body: unknown) => [number, unknown]>) {
  posted = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (path: string, init?: RequestInit) => {
      const body = typeof init?.body === 'string' ? (JSON.parse(init.body) as unknown) : null;
      if (init?.method === 'POST') posted.push({ path, body });
      const answer = answers[`${init?.method ?? 'GET'} ${path}`];
      const [status, out] = answer ? answer(body) : [404, { error: 'Not found.', code: 'not_found' }];
      return new Response(JSON.stringify(out), { status });
    }),
  );
}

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
  vi.unstubAllGlobals();
});

it('shows the list, the newest backup and the failed evening backup', async () => {
  serve({ 'GET /api/app/backups': () => [200, LIST], 'GET /api/app/backups/drives': () => [200, []] });
  await act(async () => render(<Backups />, root));
  await settle();
  expect(root.textContent).toContain('Newest backup: Sun 13 Dec 2026, 20:00 (3.0 MB).');
  expect(root.textContent).toContain('The last evening backup failed: The disk is full.');
  expect(root.textContent).toContain('No USB stick found. Put one in, then press Look again.');
  // Without a stick there is nowhere to copy to.
  expect(button('Copy to USB').disabled).toBe(true);
});

it.each([
  ['a refusal of the backup', 'This computer has no farm to back up.', 'The backup could not be made. This computer has no farm to back up.'],
  ['a closed database', 'The database is not open.', 'The database is not open.'],
])('Back up now shows %s as the person reads it', async (_l, error, shown) => {
  serve({
    'GET /api/app/backups': () => [200, { ...LIST, last: null }],
    'GET /api/app/backups/drives': () => [200, []],
    'POST /api/app/backups': () => [400, { error, code: 'invalid_request' }],
  });
  await act(async () => render(<Backups />, root));
  await settle();
  await act(async () => button('Back up now').click());
  await settle();
  expect(root.querySelector('[role=alert]')?.textContent).toBe(shown);
});

it('counts the records of a backup made now with separators', async () => {
  serve({
    'GET /api/app/backups': () => [200, { ...LIST, last: null }],
    'GET /api/app/backups/drives': () => [200, []],
    'POST /api/app/backups': () => [200, { name: NAME, path: `/d/${NAME}`, size: 10, records: 123456, pruned: [] }],
  });
  await act(async () => render(<Backups />, root));
  await settle();
  await act(async () => button('Back up now').click());
  await settle();
  expect(root.textContent).toContain('Backup saved: 123,456 records.');
});

it('copies a backup onto the chosen stick and says it read back the same', async () => {
  serve({
    'GET /api/app/backups': () => [200, LIST],
    'GET /api/app/backups/drives': () => [
      200,
      [
        { path: '/media/a', label: 'STICK A' },
        { path: '/media/b', label: 'STICK B' },
      ],
    ],
    'POST /api/app/backups/copy': () => [200, { path: `/media/b/Velmora backups/${NAME}` }],
  });
  await act(async () => render(<Backups />, root));
  await settle();
  const stick = root.querySelector('select[name=drive]') as HTMLSelectElement;
  expect(stick.value).toBe('/media/a');
  await act(async () => {
    stick.value = '/media/b';
    stick.dispatchEvent(new Event('change'));
  });
  await act(async () => button('Copy to USB').click());
  await settle();
  expect(posted).toContainEqual({ path: '/api/app/backups/copy', body: { name: NAME, drive: '/media/b' } });
  expect(root.textContent).toContain(`Copied to /media/b/Velmora backups/${NAME}. The copy was read back and is the same.`);
  expect(root.querySelector('[role=status].success, p.success')?.textContent).toBe('Copied onto the USB stick.');
});
