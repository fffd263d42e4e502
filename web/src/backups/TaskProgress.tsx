import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { backupProgress, type Progress } from './backupsApi';
import { progressKey } from './format';

export type Task = 'backup' | 'restore' | 'copy';

const POLL_MS = 400;

// While `task` runs, asks the core what it is doing; a poll that fails is
// skipped (the work's own answer says how it ended).
export function useProgress(task: Task | null): Progress | null {
  const [progress, setProgress] = useState<Progress | null>(null);
  useEffect(() => {
    setProgress(null);
    if (!task) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      try {
        const p = await backupProgress();
        if (!stopped && p.task === task) setProgress(p);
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
  }, [task]);
  return progress;
}

// What the long work is doing, with a bar that fills by tables when the core
// counts them.
export function TaskProgress({ task }: { task: Task | null }) {
  const progress = useProgress(task);
  if (!task) return null;
  const { key, args } = progressKey(progress, task);
  const counted = 'total' in args && args.total ? args : null;
  return (
    <div class="task-progress" role="status" aria-live="polite">
      <span>{t(key, args)}</span>
      {counted ? <progress max={counted.total} value={counted.done} /> : <progress />}
    </div>
  );
}
