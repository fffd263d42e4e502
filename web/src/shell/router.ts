import { signal } from '@preact/signals';

// The route lives only in the part of the address after "#".
export interface Route {
  path: string;
  query: string;
}

export const HOME_PATH = '/dashboard';

export function parseHash(hash: string): Route {
  const raw = hash.startsWith('#') ? hash.slice(1) : hash;
  const q = raw.indexOf('?');
  const path = q < 0 ? raw : raw.slice(0, q);
  const query = q < 0 ? '' : raw.slice(q + 1);
  return { path: path.startsWith('/') ? path : HOME_PATH, query };
}

export const route = signal<Route>(parseHash(typeof location === 'undefined' ? '' : location.hash));

export function listenToHash(win: Window = window): () => void {
  const onChange = () => {
    route.value = parseHash(win.location.hash);
  };
  win.addEventListener('hashchange', onChange);
  onChange();
  return () => win.removeEventListener('hashchange', onChange);
}

export function hrefOf(path: string): string {
  return `#${path}`;
}

export function navigate(path: string, { replace = false } = {}): void {
  if (replace) {
    history.replaceState(history.state, '', hrefOf(path));
    route.value = parseHash(location.hash);
  } else {
    location.hash = path;
  }
}
