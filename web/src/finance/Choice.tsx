import { useId } from 'preact/hooks';

// A labelled choice of the entry form, its options in optional groups.
export type Group = { label?: string; options: [string, string][] };

export function Choice({ label, value, groups, onValue, hint }: { label: string; value: string; groups: Group[]; onValue: (v: string) => void; hint?: string }) {
  const id = useId();
  const opts = (o: [string, string][]) => o.map(([v, l]) => <option key={v} value={v}>{l}</option>);
  return (
    <div class="field">
      <label class="field-label" for={id}>{label}</label>
      <select id={id} value={value} onChange={(e) => onValue(e.currentTarget.value)} aria-describedby={hint ? `${id}-hint` : undefined}>
        {groups.map((g, i) => (g.label ? <optgroup key={i} label={g.label}>{opts(g.options)}</optgroup> : opts(g.options)))}
      </select>
      {hint && <span class="field-hint" id={`${id}-hint`}>{hint}</span>}
    </div>
  );
}
