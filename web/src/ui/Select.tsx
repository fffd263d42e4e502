import { useId } from 'preact/hooks';

export type Option = [value: string, label: string];

// A labelled choice. The label points at the select rather than holding it,
// so the choice's name is its label alone (not the chosen option's text),
// and the hint is read as its description. `blank` adds an empty first
// choice for a required field that starts unchosen.
export function SelectField(props: {
  label: string;
  name: string;
  value: string;
  options: Option[];
  onValue: (v: string) => void;
  hint?: string;
  blank?: boolean;
  required?: boolean;
}) {
  const id = useId();
  return (
    <div class="field">
      <label class="field-label" for={id}>
        {props.label}
      </label>
      <select
        id={id}
        name={props.name}
        value={props.value}
        required={props.required}
        aria-required={props.required ? 'true' : undefined}
        aria-describedby={props.hint ? `${id}-hint` : undefined}
        onChange={(e) => props.onValue(e.currentTarget.value)}
      >
        {props.blank && <option value="" />}
        {props.options.map(([v, label]) => (
          <option key={v} value={v}>
            {label}
          </option>
        ))}
      </select>
      {props.hint && (
        <span class="field-hint" id={`${id}-hint`}>
          {props.hint}
        </span>
      )}
    </div>
  );
}
