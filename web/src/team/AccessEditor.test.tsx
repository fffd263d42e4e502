import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setLocale } from '../i18n/locale';
import { AccessEditor } from './AccessEditor';
import { findJob } from './access';
import type { Member } from './teamApi';

const milker: Member = {
  user_id: '00000000-0000-4000-8000-000000000002',
  role: 'worker',
  name: 'Bilal',
  email: null,
  login_id: 'bilal',
  joined_at: '2026-01-01T00:00:00.000Z',
  access: { ...findJob('milker')!.access },
  template: 'milker',
};

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
  vi.unstubAllGlobals();
  setLocale('en');
});

const select = (name: string) => root.querySelector<HTMLSelectElement>(`select[name="${name}"]`)!;
const money = () => root.querySelector<HTMLInputElement>('input[name="money"]')!;
const hint = () => root.querySelector('.field-hint')!.textContent;

async function choose(name: string, value: string) {
  await act(async () => {
    const s = select(name);
    s.value = value;
    s.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

describe('the access editor', () => {
  it('redraws its job, areas, levels and words in Urdu while open, keeping the choices', async () => {
    await act(async () => {
      render(<AccessEditor member={milker} feedStoreOn={false} onSaved={() => {}} />, root);
    });
    await choose('level-herd', 'record');
    await act(async () => {
      setLocale('ur');
    });
    expect(hint()).toBe('دودھ درج کرتا ہے؛ جانوروں کی فہرست دیکھتا ہے۔ اس کے سوا کچھ نہیں۔ نیچے بدلی گئی۔');
    expect(select('job').selectedOptions[0]!.textContent).toBe('گوالا');
    expect(select('level-herd').value).toBe('record');
    expect(select('level-herd').selectedOptions[0]!.textContent).toBe('درج کرنا');
    expect(root.querySelector('legend')!.textContent).toBe('وہ کیا کھول اور کر سکتے ہیں');
    expect(root.querySelector('button[type="submit"]')!.textContent).toBe('رسائی محفوظ کریں');
    expect(root.textContent).not.toMatch(/[A-Za-z]{2,}/);
  });

  it('says when the levels differ from the job, and locks money on with finance', async () => {
    await act(async () => {
      render(<AccessEditor member={milker} feedStoreOn={false} onSaved={() => {}} />, root);
    });
    expect(hint()).toBe('Records milk; sees the animal list. Nothing else.');
    expect(root.querySelector('select[name="level-feed"]')).toBeNull();
    expect([...select('level-team').options].map((o) => o.value)).toEqual(['none', 'view', 'manage']);

    await choose('level-finance', 'view');
    expect(hint()).toBe('Records milk; sees the animal list. Nothing else. Adjusted below.');
    expect(money().checked).toBe(true);
    expect(money().disabled).toBe(true);
    expect(root.textContent).toContain('Always on with Finance.');

    await choose('job', 'vet');
    expect(select('level-health').value).toBe('manage');
    expect(select('level-finance').value).toBe('none');
    expect(money().disabled).toBe(false);
    expect(hint()).toBe('Manages health and breeding; sees animals and milk.');
  });

  it('sends the chosen job with the levels, and shows "Access saved"', async () => {
    const calls: { path: string; body: unknown }[] = [];
    vi.stubGlobal(
      'fetch',
      vi.fn(async (path: string, init: RequestInit) => {
        calls.push({ path, body: JSON.parse(String(init.body)) });
        return new Response(JSON.stringify({ member: { ...milker, template: 'vet' } }), { status: 200 });
      }),
    );
    await act(async () => {
      render(<AccessEditor member={milker} feedStoreOn={false} onSaved={() => {}} />, root);
    });
    await choose('job', 'vet');
    await act(async () => {
      root.querySelector('form')!.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true }));
    });
    await act(async () => {
      await new Promise((r) => setTimeout(r, 0));
    });
    expect(calls).toEqual([
      { path: `/api/team/members/${milker.user_id}`, body: { template: 'vet', access: findJob('vet')!.access } },
    ]);
    expect(root.textContent).toContain('Access saved');
  });
});
