import type { Kind } from './jobs';

// Each kind of job has a line icon drawn with the text colour, so it looks
// the same whatever fonts the computer has.
const PATHS: Record<Kind, string> = {
  heat: 'M12 3c1 3 5 5 5 10a5 5 0 0 1-10 0c0-3 2-4 2-7 1.5 1 2.5 2.5 3 4 .5-2 0-5 0-7z',
  breeding: 'M4 9c0-2 1.5-3.5 3-3.5h10c1.5 0 3 1.5 3 3.5v4c0 2-1.5 3.5-3 3.5H7c-1.5 0-3-1.5-3-3.5zM7 16.5V20M17 16.5V20M2 6l3 2M22 6l-3 2',
  pregcheck: 'M9 3.5h6v3H9zM7.5 5H5.5v16h13V5h-2M9 14l2 2 4-4',
  check: 'M6 3v6a4 4 0 0 0 8 0V3M10 13v3a4 4 0 0 0 8 0v-2M18 14a2 2 0 1 0 0-4 2 2 0 0 0 0 4z',
  calving: 'M4 6h16v14H4zM4 10h16M8 3v4M16 3v4',
  vaccine: 'M18 3l3 3M19.5 4.5 15 9M16 8l-9 9-3 1 1-3 9-9zM9 11l4 4',
  stock: 'M3 7l9-4 9 4v10l-9 4-9-4zM3 7l9 4 9-4M12 11v10',
  medicine: 'M10.5 20.5a5 5 0 0 1-7-7l6-6a5 5 0 0 1 7 7zM7 10l7 7',
  hoof: 'M7 20c-2 0-3-2-3-5s2-7 5-7 4 3 3 6-3 6-5 6zM16 9a2 2 0 1 0 0-4 2 2 0 0 0 0 4zM19.5 13a1.5 1.5 0 1 0 0-3 1.5 1.5 0 0 0 0 3z',
};

export function KindIcon({ kind }: { kind: Kind }) {
  return (
    <svg class={`kind-icon kind-${kind}`} viewBox="0 0 24 24" width="22" height="22" aria-hidden="true" focusable="false">
      <path d={PATHS[kind]} fill="none" stroke="currentColor" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round" />
    </svg>
  );
}
