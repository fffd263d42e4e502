import type { ComponentChildren, InputHTMLAttributes } from 'preact';
import { useId } from 'preact/hooks';

// A hint sits inside the label for the eye; given ids, the input names itself
// by the label alone and is described by the hint, so its name stays the same
// whatever the hint says.
export function Field({
  label,
  children,
  hint,
  labelId,
  hintId,
}: {
  label: string;
  children: ComponentChildren;
  hint?: string;
  labelId?: string;
  hintId?: string;
}) {
  return (
    <label class="field">
      <span class="field-label" id={labelId}>
        {label}
      </span>
      {children}
      {hint && (
        <span class="field-hint" id={hintId}>
          {hint}
        </span>
      )}
    </label>
  );
}

type TextFieldProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'onInput'> & {
  label: string;
  hint?: string;
  onValue: (value: string) => void;
};

// Forms here keep each field's text in state; the input only reports it.
export function TextField({ label, hint, onValue, ...input }: TextFieldProps) {
  const id = useId();
  return (
    <Field label={label} hint={hint} labelId={`${id}-label`} hintId={`${id}-hint`}>
      <input
        aria-labelledby={`${id}-label`}
        aria-describedby={hint ? `${id}-hint` : undefined}
        {...input}
        onInput={(e) => onValue(e.currentTarget.value)}
      />
    </Field>
  );
}

export function ErrorText({ text }: { text: string | null }) {
  if (!text) return null;
  return (
    <p class="error" role="alert">
      {text}
    </p>
  );
}

export type NoteText = { ok: boolean; text: string } | null;

// A success is announced politely; a failure interrupts, so the person sees
// why nothing changed.
export function Note({ note }: { note: NoteText }) {
  if (!note) return null;
  return (
    <p class={note.ok ? 'success' : 'error'} role={note.ok ? 'status' : 'alert'}>
      {note.text}
    </p>
  );
}
