import { t } from '../i18n/locale';
import { backupProgress, type Progress } from './backupsApi';
import { progressKey } from './format';
import { useTaskProgress } from '../ui/useTaskProgress';

export type Task = 'backup' | 'restore' | 'copy';

// While `task` runs, what the core says it is doing.
export function useProgress(task: Task | null): Progress | null {
  return useTaskProgress(task, backupProgress);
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
