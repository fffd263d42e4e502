import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';

export type Loaded<T> = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; value: T };

// Loads what a screen shows when `deps` change; `reload` fetches again and
// keeps what is shown until the answer comes. A failure carries the
// refusal's own words, else `fallback`. An answer that arrives after the
// screen has asked again is dropped.
export function useLoad<T>(load: () => Promise<T>, fallback: string, deps: unknown[] = []) {
  const [loaded, setLoaded] = useState<Loaded<T>>({ state: 'loading' });
  const [asked, setAsked] = useState(0);
  useEffect(() => {
    let current = true;
    load().then(
      (value) => current && setLoaded({ state: 'loaded', value }),
      (e: unknown) => current && setLoaded({ state: 'failed', message: messageOf(e, fallback) }),
    );
    return () => {
      current = false;
    };
  }, [...deps, asked]);
  return { loaded, reload: () => setAsked((n) => n + 1) };
}
