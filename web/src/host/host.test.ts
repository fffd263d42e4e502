import { afterEach, describe, expect, it, vi } from 'vitest';
import { appInfo, backupsNeedApp, filesNeedApp, invoke } from './bridge';
import { installOutsideLinkHandler, isShareLink } from './outsideLinks';

afterEach(() => {
  delete window.__HOST_BRIDGE__;
  document.body.innerHTML = '';
});

describe('browser preview (no host bridge)', () => {
  it('answers app_info in the page', async () => {
    const info = await appInfo();
    expect(info.version).toBe('browser preview');
    expect(info.identifier).toBe('');
    expect(info.arch).toBe('n/a');
    expect(info.os).not.toBe('');
  });

  it.each([
    ['backup_list', backupsNeedApp()],
    ['backup_write', backupsNeedApp()],
    ['backup_read', backupsNeedApp()],
    ['backup_delete', backupsNeedApp()],
    ['backup_drives', backupsNeedApp()],
    ['backup_copy', backupsNeedApp()],
    ['report_write', filesNeedApp()],
    ['export_write', filesNeedApp()],
  ])('%s fails at once with "%s"', async (name, message) => {
    await expect(invoke(name)).rejects.toThrow(message);
  });

  it('installs no link handler', () => {
    expect(installOutsideLinkHandler(document)).toBe(false);
  });
});

describe('inside the desktop program', () => {
  const withBridge = (impl: (name: string, args?: Record<string, unknown>) => Promise<unknown>) => {
    const bridge = { invoke: vi.fn(impl) };
    window.__HOST_BRIDGE__ = bridge;
    return bridge;
  };

  it.each([
    ['a text', 'The backup folder is full.', 'The backup folder is full.'],
    ['an error', new Error('Disk not ready.'), 'Disk not ready.'],
    ['anything else', { odd: true }, 'The backup could not be saved.'],
  ])('a refusal that is %s is shown as %j', async (_l, thrown, shown) => {
    withBridge(async () => {
      throw thrown;
    });
    await expect(invoke('backup_write', {}, 'The backup could not be saved.')).rejects.toThrow(shown);
  });

  it('app_info falls back to "unknown" when the call fails', async () => {
    withBridge(async () => {
      throw 'no';
    });
    expect(await appInfo()).toMatchObject({ version: 'unknown', os: 'unknown', arch: 'unknown' });
  });

  it('sends only share links to the host', async () => {
    const bridge = withBridge(async () => null);
    expect(installOutsideLinkHandler(document)).toBe(true);
    document.body.innerHTML = `
      <a id="share" href="https://wa.me/?text=Milk%20today"><span id="inner">Send</span></a>
      <a id="other" href="https://example.org/">Other</a>
      <a id="local" href="#/milk">Milk</a>`;
    const click = (id: string) => {
      const ev = new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 });
      document.getElementById(id)!.dispatchEvent(ev);
      return ev.defaultPrevented;
    };
    expect(click('inner')).toBe(true);
    expect(click('other')).toBe(false);
    expect(click('local')).toBe(false);
    expect(bridge.invoke.mock.calls).toEqual([['open_url', { url: 'https://wa.me/?text=Milk%20today' }]]);
  });

  it.each([
    ['https://wa.me/123', true],
    ['http://wa.me/123', false],
    ['https://example.org/', false],
    ['/api/x', false],
  ])('%s is a share link: %s', (href, want) => {
    expect(isShareLink(href, 'http://127.0.0.1:4000/') !== null).toBe(want);
  });
});
