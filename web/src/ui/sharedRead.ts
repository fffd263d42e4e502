// Home's tiles and cards often need the same answer (the milk tile and the
// milk week both read the week's records). A read asked again within a
// moment shares the first one, so one visit to Home asks the core once.
// Home forgets them when it opens, so a visit never shows an older one's.
const SHARE_MS = 2000;
const reads = new Map<string, { at: number; answer: Promise<unknown> }>();

export function sharedRead<T>(key: string, load: () => Promise<T>, now = Date.now()): Promise<T> {
  const kept = reads.get(key);
  if (kept && now - kept.at < SHARE_MS) return kept.answer as Promise<T>;
  const answer = load();
  reads.set(key, { at: now, answer });
  return answer;
}

export function forgetSharedReads(): void {
  reads.clear();
}
