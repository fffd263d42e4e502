import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LOCALE_KEY } from '../i18n/languages';
import { setLocale } from '../i18n/locale';
import { App } from './App';
import { listenToHash } from './router';

const READY = {
  phase: 'ready',
  message: null,
  farm: { farmId: 'f1', userId: 'u1', name: 'Green Acres', timezone: 'Asia/Karachi' },
  report: { ready: true, animals: 0, tables: 52, clientId: '0123456789abcdef', storage: 'file' },
  version: '0.3.0',
};

function serve(routes: Record<string, unknown>) {
  vi.stubGlobal(
    'fetch',
    vi.fn(async (path: string) => {
      const body = routes[path];
      if (body === undefined) return new Response('{"error":"Not found.","code":"not_found"}', { status: 404 });
      return new Response(JSON.stringify(body), { status: 200 });
    }),
  );
}

let root: HTMLElement;
let stopHash: () => void;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
  location.hash = '';
  stopHash = listenToHash(window);
});
afterEach(() => {
  render(null, root);
  root.remove();
  stopHash();
  setLocale('en');
  localStorage.clear();
  vi.unstubAllGlobals();
});

async function start() {
  await act(async () => {
    render(<App />, root);
  });
  // Let the status answer arrive and the screen draw.
  await act(async () => {
    await new Promise((r) => setTimeout(r, 0));
  });
}

const navLabels = () => [...root.querySelectorAll('.sidebar .nav-link .nav-label')].map((e) => e.textContent);
const headings = () => [...root.querySelectorAll('.sidebar .nav-heading')].map((e) => e.textContent);

describe('the shell of a ready farm', () => {
  it('offers only the screens that exist, under their headings', async () => {
    serve({ '/api/app/status': READY, '/api/farm/sections': { sections: { feed_store: false, tmr: false }, canChange: true } });
    await start();
    expect(navLabels()).toEqual(['Home', 'Herd', 'Health', 'Milk', 'Ration', 'Crops', 'Finance', 'Team', 'Settings', 'Export', 'Backups', 'About']);
    expect(headings()).toEqual(['Farm', 'Account']);
    expect(root.querySelector('.brand-name')?.textContent).toBe('Green Acres');
    expect(root.querySelector('h1')?.textContent).toBe('Green Acres');
  });

  it('switches the labels to Urdu and back, on the same screen', async () => {
    serve({ '/api/app/status': READY });
    location.hash = '#/about';
    await start();
    const urdu = root.querySelector<HTMLInputElement>('.sidebar input[value="ur"]')!;
    await act(async () => {
      urdu.click();
    });
    expect(document.documentElement.lang).toBe('ur');
    expect(document.documentElement.dir).toBe('rtl');
    expect(localStorage.getItem(LOCALE_KEY)).toBe('ur');
    expect(navLabels()).toEqual(['ہوم', 'ریوڑ', 'صحت', 'دودھ', 'راشن', 'فصلیں', 'مالیات', 'ٹیم', 'ترتیبات', 'ایکسپورٹ', 'بیک اپ', 'تعارف']);
    expect(headings()).toEqual(['فارم', 'اکاؤنٹ']);
    // The screen itself redraws too: its heading and the side bar's own words.
    expect(root.querySelector('h1')?.textContent).toBe('تعارف');
    expect(root.querySelector('.brand-sub')?.textContent).toBe('فارم کا انتظام');

    await act(async () => {
      root.querySelector<HTMLInputElement>('.sidebar input[value="en"]')!.click();
    });
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(['en', 'ltr']);
    expect(navLabels()).toEqual(['Home', 'Herd', 'Health', 'Milk', 'Ration', 'Crops', 'Finance', 'Team', 'Settings', 'Export', 'Backups', 'About']);
    expect(root.querySelector('h1')?.textContent).toBe('About');
  });

  it('choosing the language already in use stores nothing', async () => {
    serve({ '/api/app/status': READY });
    await start();
    const setItem = vi.spyOn(Storage.prototype, 'setItem');
    await act(async () => {
      root.querySelector<HTMLInputElement>('.sidebar input[value="en"]')!.click();
    });
    expect(setItem).not.toHaveBeenCalledWith(LOCALE_KEY, expect.anything());
    setItem.mockRestore();
  });
});

describe('the start-up phases', () => {
  it('shows the set-up screen when this computer has no farm', async () => {
    serve({ '/api/app/status': { ...READY, phase: 'setup', farm: null, report: null }, '/api/app/countries': [] });
    await start();
    expect(root.querySelector('h1')?.textContent).toBe('Welcome to Velmora');
  });

  it('lets the first run be done in Urdu: the new-farm card switches and redraws in place', async () => {
    serve({ '/api/app/status': { ...READY, phase: 'setup', farm: null, report: null }, '/api/app/countries': [] });
    await start();
    const name = root.querySelector<HTMLInputElement>('input[name="name"]')!;
    name.value = 'Green Acres';
    name.dispatchEvent(new Event('input', { bubbles: true }));
    await act(async () => {
      root.querySelector<HTMLInputElement>('.setup-card input[value="ur"]')!.click();
    });
    expect([document.documentElement.lang, document.documentElement.dir]).toEqual(['ur', 'rtl']);
    expect(root.querySelector('h1')?.textContent).toBe('ویلمورا میں خوش آمدید');
    expect(root.querySelector('.setup-card .card-title')?.textContent).toBe('آپ کا فارم');
    expect(root.querySelector('button[type="submit"]')?.textContent).toBe('فارم بنائیں');
    // What was typed stays.
    expect(root.querySelector<HTMLInputElement>('input[name="name"]')!.value).toBe('Green Acres');
    await act(async () => {
      root.querySelector<HTMLInputElement>('.setup-card input[value="en"]')!.click();
    });
    expect(root.querySelector('button[type="submit"]')?.textContent).toBe('Create the farm');
  });

  it('shows why the database could not be opened', async () => {
    serve({ '/api/app/status': { ...READY, phase: 'error', message: 'disk I/O error', farm: null, report: null } });
    await start();
    expect(root.textContent).toContain('The local database could not be opened.');
    expect(root.textContent).toContain('disk I/O error');
  });
});
