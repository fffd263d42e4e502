import { useRef } from 'preact/hooks';

// A row of tabs over one panel: arrow keys move between tabs (mirrored in
// right-to-left pages), Home and End jump to the ends.
export function TabBar(props: { label: string; tabs: [id: string, label: string][]; current: string; onChoose: (id: string) => void }) {
  const list = useRef<HTMLDivElement>(null);
  const move = (e: KeyboardEvent) => {
    const ids = props.tabs.map(([id]) => id);
    const at = ids.indexOf(props.current);
    const rtl = getComputedStyle(list.current!).direction === 'rtl';
    const step = { ArrowRight: rtl ? -1 : 1, ArrowLeft: rtl ? 1 : -1 }[e.key];
    let next = at;
    if (step) next = (at + step + ids.length) % ids.length;
    else if (e.key === 'Home') next = 0;
    else if (e.key === 'End') next = ids.length - 1;
    else return;
    e.preventDefault();
    props.onChoose(ids[next]!);
    list.current?.querySelectorAll<HTMLButtonElement>('[role=tab]')[next]?.focus();
  };
  return (
    <div class="tab-bar" role="tablist" aria-label={props.label} ref={list} onKeyDown={move}>
      {props.tabs.map(([id, label]) => (
        <button
          key={id}
          type="button"
          role="tab"
          aria-selected={id === props.current}
          tabIndex={id === props.current ? 0 : -1}
          class={id === props.current ? 'tab current' : 'tab'}
          onClick={() => props.onChoose(id)}
        >
          {label}
        </button>
      ))}
    </div>
  );
}
