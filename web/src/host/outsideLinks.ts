import { hostBridge, invoke } from './bridge';

// Share links are the only outside addresses the host agrees to open.
export const SHARE_HOST = 'wa.me';
const LOG_PREFIX = '[outside link] the browser could not be opened:';

// `base` is the page's own address; links are resolved against it.
export function isShareLink(href: string, base: string): URL | null {
  let url: URL;
  try {
    url = new URL(href, base);
  } catch {
    return null;
  }
  if (url.origin === new URL(base).origin) return null;
  if (url.protocol !== 'https:' || url.hostname !== SHARE_HOST) return null;
  return url;
}

export function openOutside(url: string): void {
  invoke('open_url', { url }).catch((e: unknown) => {
    console.error(LOG_PREFIX, e instanceof Error ? e.message : e);
  });
}

// Installed once at start, and only inside the desktop program: in a browser
// the browser follows links itself.
export function installOutsideLinkHandler(doc: Document = document): boolean {
  if (!hostBridge()) return false;
  // The page never leaves its origin (routes change only the "#" part), so
  // its address at start is the base for every link.
  const base = doc.location.href;
  doc.addEventListener('click', (event: MouseEvent) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const target = event.target instanceof Element ? event.target : null;
    const link = target?.closest('a[href]');
    if (!link) return;
    const url = isShareLink(link.getAttribute('href') ?? '', base);
    if (!url) return;
    event.preventDefault();
    openOutside(url.href);
  });
  return true;
}
