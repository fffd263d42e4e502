import { useState } from 'preact/hooks';
import { SelectField } from '../ui/Select';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { TextField } from '../ui/Field';
import type { Group } from './rationApi';
import type { Draft } from './RationEditor';
import { switchSpecies } from './rules';

// A number typed into a field: the field keeps the text, the group gets the
// number once it reads as one within range.
export function NumberField(props: { label: string; value: number; min: number; max: number; step?: number; onValue: (v: number) => void }) {
  const [text, setText] = useState(String(props.value));
  const [was, setWas] = useState(props.value);
  if (props.value !== was) {
    setWas(props.value);
    if (Number(text) !== props.value) setText(String(props.value));
  }
  return (
    <TextField label={props.label} type="number" inputMode="decimal" min={props.min} max={props.max} step={props.step ?? 'any'}
      value={text}
      onValue={(v) => {
        setText(v);
        const n = Number(v);
        if (v.trim() !== '' && Number.isFinite(n) && n >= props.min && n <= props.max) props.onValue(n);
      }} />
  );
}

export function GroupCard({ draft, money, onChange }: { draft: Draft; money: boolean; onChange: (d: Partial<Draft>) => void }) {
  const [more, setMore] = useState(false);
  const g = draft.grp;
  const set = (next: Partial<Group>) => onChange({ grp: { ...g, ...next } });
  const milking = g.cls === 'milking';
  const cattle = g.species === 'cattle';
  return (
    <Card title={t('ration.group.title')} class="group-card">
      <TextField label={t('ration.group.name')} maxLength={60} value={draft.name} onValue={(name) => onChange({ name })} />
      <label class="check">
        <input type="checkbox" checked={draft.inUse} onChange={(e) => onChange({ inUse: e.currentTarget.checked })} />
        {t('ration.group.inUse')}
      </label>
      <SelectField label={t('ration.group.animals')} name="species" value={g.species}
        onValue={(v) => onChange({ grp: switchSpecies(g, v as Group['species']) })}
        options={[['cattle', t('ration.species.cattle')], ['buffalo', t('ration.species.buffalo')]]} />
      <SelectField label={t('ration.group.stage')} name="cls" value={g.cls}
        onValue={(v) => set({ cls: v as Group['cls'], milk: v === 'milking' ? g.milk : 0 })}
        options={[['milking', t('ration.cls.milking')], ['dry_far', t('ration.cls.dry_far')], ['dry_close', t('ration.cls.dry_close_long')]]} />
      <NumberField label={t('ration.group.head')} value={g.head} min={1} max={100000} step={1} onValue={(head) => set({ head: Math.round(head) })} />
      <NumberField label={t('ration.group.bw')} value={g.bw} min={150} max={1200} onValue={(bw) => set({ bw })} />
      {milking && (
        <>
          <NumberField label={t('ration.group.milk')} value={g.milk} min={0} max={80} onValue={(milk) => set({ milk })} />
          <NumberField label={t('ration.group.fat')} value={g.fatPct} min={0} max={12} step={0.1} onValue={(fatPct) => set({ fatPct })} />
          <NumberField label={t('ration.group.dim')} value={g.dim} min={0} max={700} step={1} onValue={(dim) => set({ dim })} />
        </>
      )}
      {money && <NumberField label={t('ration.group.milkPrice')} value={g.milkPrice} min={0} max={100000} onValue={(milkPrice) => set({ milkPrice })} />}
      <button type="button" class="link" aria-expanded={more} onClick={() => setMore(!more)}>
        {more ? t('ration.group.fewer') : t('ration.group.more')}
      </button>
      {more && (
        <div class="more-details">
          <SelectField label={t('ration.group.weather')} name="heat" value={g.heat} onValue={(v) => set({ heat: v as Group['heat'] })}
            options={[['none', t('ration.heat.none')], ['moderate', t('ration.heat.moderate')], ['severe', t('ration.heat.severe')]]} />
          {cattle && (
            <SelectField label={t('ration.group.breed')} name="maint" value={g.maint >= 0.09 ? 'high' : 'low'}
              onValue={(v) => set({ maint: v === 'high' ? 0.1 : 0.08 })}
              options={[['high', t('ration.breed.high')], ['low', t('ration.breed.low')]]} />
          )}
          {milking && <NumberField label={t('ration.group.protein')} value={g.proteinPct} min={0} max={8} step={0.1} onValue={(proteinPct) => set({ proteinPct })} />}
          {milking && cattle && (
            <NumberField label={t('ration.group.older')} value={Math.round(g.older * 100)} min={0} max={100} step={5}
              onValue={(v) => set({ older: v / 100 })} />
          )}
          {milking && cattle && <NumberField label={t('ration.group.bcs')} value={g.bcs} min={1} max={5} step={0.25} onValue={(bcs) => set({ bcs })} />}
          <NumberField label={t('ration.group.pregDays')} value={g.pregDays} min={0} max={320} step={1} onValue={(pregDays) => set({ pregDays })} />
          {milking && <NumberField label={t('ration.group.gain')} value={g.gain} min={-2} max={2} step={0.1} onValue={(gain) => set({ gain })} />}
        </div>
      )}
    </Card>
  );
}
