import { Field } from '../ui/Field';

export type Option = [value: string, label: string];

// A labelled choice; `blank` adds an empty first choice for a required field
// that starts unchosen.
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
  return (
    <Field label={props.label} hint={props.hint}>
      <select
        name={props.name}
        value={props.value}
        required={props.required}
        aria-required={props.required ? 'true' : undefined}
        onChange={(e) => props.onValue(e.currentTarget.value)}
      >
        {props.blank && <option value="" />}
        {props.options.map(([v, label]) => (
          <option key={v} value={v}>
            {label}
          </option>
        ))}
      </select>
    </Field>
  );
}
