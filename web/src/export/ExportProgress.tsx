import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { workProgress, type Progress } from './exportApi';
import { progressSaid } from './rules';

const POLL_MS = 400;

// While an export runs, asks the core how far it is; a poll that fails is
// skipped (the export's own answer says how it ended).
export function ExportProgress({ running }: { running: 'records' | 'download' | null }) {
  const [progress, setProgress] = useState<Progress | null>(null);
  useEffect(() => {
    setProgress(null);
    if (!running) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      try {
        const p = await workProgress();
        if (!stopped && p.task === 'export') setProgress(p);
      } catch {
        // The next poll tries again.
      }
      if (!stopped) timer = setTimeout(poll, POLL_MS);
    };
    timer = setTimeout(poll, POLL_MS / 2);
    return () => {
      stopped = true;
      clearTimeout(timer);
    };
  }, [running]);
  if (!running) return null;
  const { key, args } = progressSaid(progress, running);
  return (
    <div class="export-progress" role="status" aria-live="polite">
      <span>{t(key, args)}</span>
      {args.total ? <progress max={args.total} value={args.done} /> : <progress />}
    </div>
  );
}
