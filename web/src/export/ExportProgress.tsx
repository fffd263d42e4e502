import { t } from '../i18n/locale';
import { workProgress, type Progress } from './exportApi';
import { progressSaid } from './rules';
import { useTaskProgress } from '../ui/useTaskProgress';

// While an export runs, how far the core says it is.
export function ExportProgress({ running }: { running: 'records' | 'download' | null }) {
  const progress = useTaskProgress<Progress>(running ? 'export' : null, workProgress);
  if (!running) return null;
  const { key, args } = progressSaid(progress, running);
  return (
    <div class="export-progress" role="status" aria-live="polite">
      <span>{t(key, args)}</span>
      {args.total ? <progress max={args.total} value={args.done} /> : <progress />}
    </div>
  );
}
