import { useEffect, useState } from 'preact/hooks';

const POLL_MS = 400;

// While `task` runs, asks the core what its long work is doing; a poll that
// fails is skipped (the work's own answer says how it ended), and an answer
// about another task is not this one's.
export function useTaskProgress<P extends { task?: string | null }>(
  task: string | null,
  read: () => Promise<P>,
): P | null {
  const [progress, setProgress] = useState<P | null>(null);
  useEffect(() => {
    setProgress(null);
    if (!task) return;
    let stopped = false;
    let timer: ReturnType<typeof setTimeout> | undefined;
    const poll = async () => {
      try {
        const p = await read();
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
