import type { ComponentChildren, InputHTMLAttributes } from 'preact';

export function Field({ label, children, hint }: { label: string; children: ComponentChildren; hint?: string }) {
  return (
    <label class="field">
      <span class="field-label">{label}</span>
      {children}
      {hint && <span class="field-hint">{hint}</span>}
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
  return (
    <Field label={label} hint={hint}>
      <input {...input} onInput={(e) => onValue(e.currentTarget.value)} />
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
