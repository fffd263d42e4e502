import type { ComponentChildren } from 'preact';
import { useEffect, useState } from 'preact/hooks';
import { ApiError, messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card, Loading } from '../shell/Page';
import { hrefOf } from '../shell/router';

// The screen of a farm section that can be turned off (feed store, TMR): its
// read, and what it shows until the read is in — loading, the section off
// (the route answers `section_off`) with the way to Settings, or the failure
// with "Try again".

export type SectionLoad<T> = { state: 'loading' } | { state: 'off' } | { state: 'failed'; message: string } | { state: 'loaded'; value: T };

export function useSectionLoad<T>(load: () => Promise<T>, fallback: string): { loaded: SectionLoad<T>; reload: () => void } {
  const [loaded, setLoaded] = useState<SectionLoad<T>>({ state: 'loading' });
  const [asked, setAsked] = useState(0);
  useEffect(() => {
    let current = true;
    load().then(
      (value) => current && setLoaded({ state: 'loaded', value }),
      (e: unknown) => {
        if (!current) return;
        if (e instanceof ApiError && e.code === 'section_off') setLoaded({ state: 'off' });
        else setLoaded({ state: 'failed', message: messageOf(e, fallback) });
      },
    );
    return () => {
      current = false;
    };
  }, [asked]);
  return { loaded, reload: () => setAsked((n) => n + 1) };
}

// The page for every state but loaded, or null once loaded. `texts` is the
// catalogue prefix holding off.title, off.text, off.settings, loadFailed and
// tryAgain.
export function SectionNotReady<T>({ loaded, header, texts, onRetry }: { loaded: SectionLoad<T>; header: ComponentChildren; texts: string; onRetry: () => void }) {
  if (loaded.state === 'loaded') return null;
  return (
    <div class="page">
      {header}
      {loaded.state === 'loading' && <Loading />}
      {loaded.state === 'off' && (
        <Card title={t(`${texts}.off.title`)}>
          <p class="muted">{t(`${texts}.off.text`)}</p>
          <a class="button" href={hrefOf('/settings')}>{t(`${texts}.off.settings`)}</a>
        </Card>
      )}
      {loaded.state === 'failed' && (
        <Card title={t(`${texts}.loadFailed`)}>
          <p class="error" role="alert">{loaded.message}</p>
          <button type="button" onClick={onRetry}>{t(`${texts}.tryAgain`)}</button>
        </Card>
      )}
    </div>
  );
}
