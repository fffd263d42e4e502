import { useId } from 'preact/hooks';
import type { Budget, Plan } from '../crops/cropsApi';
import { hrefOf } from '../shell/router';
import { TextField } from '../ui/Field';
import { activeFields, cropChoices, itemSuggestions, ITEM_UNITS, type CropChoice } from './cropReasons';
import { Choice } from './Choice';
import type { EntryState } from './entryRules';
import { ft } from './financeLang';

// What the crop reasons choose from: the crop plan and the budgets, read
// when a crop reason is first chosen; null while they load.
export type CropData = { plan: Plan | null; budgets: Budget[] } | null;

function choiceText(c: CropChoice, name: (key: string) => string): string {
  if (c.note === 'budget') return ft('finance.form.cropBudget', { crop: name(c.crop), season: c.season });
  const base = `${name(c.crop)}, ${c.field ?? ''} (${c.season})`;
  if (c.note === 'planned') return base + ft('finance.form.cropPlanned');
  if (c.note === 'finished') return base + ft('finance.form.cropFinished');
  return base;
}

export function CropFields({ s, crops, today, onChange }: { s: EntryState; crops: CropData; today: string; onChange: (c: Partial<EntryState>) => void }) {
  const listId = useId();
  if (crops === null) return <p class="muted" role="status">{ft('finance.form.loadingCrops')}</p>;
  const name = (key: string) => crops.plan?.catalogue.find((c) => c.key === key)?.name ?? key;
  const choices = cropChoices(crops.plan, crops.budgets, today);
  if (choices.length === 0) {
    return (
      <p class="crop-none">
        {ft('finance.form.noCrop')} <a href={hrefOf('/crops')}>{ft('finance.form.noCropLink')}</a>
      </p>
    );
  }
  const fields = activeFields(crops.plan);
  const only = fields.length === 1 ? fields[0] : undefined;
  const chooseCrop = (crop: string) => onChange({ crop, cropField: crop.startsWith('b:') && only ? only.id : '' });
  const items = itemSuggestions(s.reason);
  return (
    <>
      <Choice label={ft('finance.form.whichCrop')} value={s.crop} onValue={chooseCrop}
        groups={[{ options: [['', ft('finance.form.chooseCrop')], ...choices.map((c): [string, string] => [c.value, choiceText(c, name)])] }]} />
      {s.crop.startsWith('b:') && (
        <Choice label={ft('finance.form.whichField')} value={s.cropField} hint={ft('finance.form.fieldHint')} onValue={(cropField) => onChange({ cropField })}
          groups={[{ options: [['', ft('finance.form.chooseField')], ...fields.map((f): [string, string] => [f.id, ft('finance.form.fieldOption', { name: f.name, acres: f.acres })])] }]} />
      )}
      <TextField label={ft('finance.form.item')} maxLength={80} list={listId} value={s.item} onValue={(item) => onChange({ item })}
        placeholder={items.length ? ft('finance.form.itemExample', { items: items.slice(0, 2).join(', ') }) : undefined} />
      <datalist id={listId}>
        {items.map((i) => (
          <option key={i} value={i} />
        ))}
      </datalist>
      <div class="field-row">
        <TextField label={ft('finance.form.quantity')} inputMode="decimal" value={s.quantity} onValue={(quantity) => onChange({ quantity })} />
        <Choice label={ft('finance.form.unit')} value={s.unit} onValue={(unit) => onChange({ unit })}
          groups={[{ options: [['', '—'], ...ITEM_UNITS.map((u): [string, string] => [u, u])] }]} />
      </div>
    </>
  );
}
