import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { getTimeline, type Timeline } from './healthApi';
import { timelineEntries } from './timeline';

// "Cow {tag} — Health Timeline": every health, breeding and vaccine entry,
// newest first.
export function TimelineList({ tag }: { tag: string }) {
  const [data, setData] = useState<Timeline | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    setData(null);
    getTimeline(tag).then(setData, (e: unknown) => setError(messageOf(e, t('treat.timeline.failed'))));
  }, [tag]);
  if (error) return <p class="error" role="alert">{error}</p>;
  if (!data) return <p class="muted">{t('treat.timeline.loading')}</p>;
  const entries = timelineEntries(data);
  if (entries.length === 0) return <p class="muted">{t('treat.timeline.empty')}</p>;
  return (
    <ol class="health-timeline">
      {entries.map((e) => (
        <li key={e.key}>
          <span class="timeline-date">{e.date}</span> <strong>{e.title}</strong>
          {e.text && <span class="muted"> — {e.text}</span>}
        </li>
      ))}
    </ol>
  );
}

export function CowTimeline({ tag, onClose }: { tag: string; onClose: () => void }) {
  return (
    <Dialog title={t('treat.timeline.title', { tag })} onClose={onClose}>
      <TimelineList tag={tag} />
      <div class="actions">
        <button type="button" onClick={onClose}>
          {t('treat.timeline.close')}
        </button>
      </div>
    </Dialog>
  );
}
