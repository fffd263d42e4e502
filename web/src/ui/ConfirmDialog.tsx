import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Dialog } from './Dialog';
import { ErrorText } from './Field';

// Asks before something that cannot be taken back by itself (an undo, a
// delete). Cancel has the focus; the action's refusal shows in its own
// words, else `failed`, and the dialog stays open.
export function ConfirmDialog(props: {
  title: string;
  children: ComponentChildren;
  cancel: string;
  confirm: string;
  failed: string;
  danger?: boolean;
  act: () => Promise<void>;
  onClose: () => void;
}) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const run = async () => {
    setBusy(true);
    setError(null);
    try {
      await props.act();
    } catch (e) {
      setError(messageOf(e, props.failed));
      setBusy(false);
    }
  };
  return (
    <Dialog title={props.title} role="alertdialog" onClose={props.onClose}>
      {props.children}
      <ErrorText text={error} />
      <div class="actions">
        <button type="button" autoFocus onClick={props.onClose}>{props.cancel}</button>
        <button type="button" class={props.danger ? 'danger' : 'primary'} disabled={busy} onClick={() => void run()}>{props.confirm}</button>
      </div>
    </Dialog>
  );
}
