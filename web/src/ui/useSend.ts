import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import type { NoteText } from './Field';

// One send of a form or button: busy while it runs, then a note with the
// words the run answers on success or the refusal's own words (else
// `fallback`). `onDone` runs after a success.
export function useSend(onDone?: () => void) {
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);
  const send = async (run: () => Promise<string>, fallback: string): Promise<boolean> => {
    setBusy(true);
    setNote(null);
    try {
      setNote({ ok: true, text: await run() });
      onDone?.();
      return true;
    } catch (e) {
      setNote({ ok: false, text: messageOf(e, fallback) });
      return false;
    } finally {
      setBusy(false);
    }
  };
  return { busy, note, setNote, send };
}
