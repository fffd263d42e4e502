import { noteLines } from './notes';

// A record's notes drawn as labelled lines.
export function DetailNotes({ notes }: { notes: string | null | undefined }) {
  const lines = noteLines(notes);
  if (lines.length === 0) return <>—</>;
  return (
    <ul class="detail-notes">
      {lines.map((l, i) => (
        <li key={i}>
          {l.label !== null && <span class="detail-label">{l.label}: </span>}
          {l.text}
        </li>
      ))}
    </ul>
  );
}
