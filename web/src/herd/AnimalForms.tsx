import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { ErrorText, Field, TextField } from '../ui/Field';
import { PaidWithFields } from '../ui/PaidWithFields';
import { supplierToSend, type PaidHow } from '../ui/paidWith';
import { problemKey, readAmount } from '../ui/typedNumber';
import { seesMoney } from './access';
import { today } from '../ui/today';
import { Dialog } from '../ui/Dialog';
import { addAnimal, changeAnimal, type Animal } from './herdApi';
import {
  addBody, addProblem, changedFields, editFormOf, EMPTY_ADD_FORM, exitEventOf, normalizeTag, offeredStatuses, type AddForm, type EditForm, type Problem,
} from './rules';
import { SelectField, type Option } from '../ui/Select';
import { BREEDS, LIFE_STAGES, OTHER_BREED, breedLabel, PAID_FROM, SEXES, labelFor, type Vocabulary } from './vocab';
import { useSuppliers } from '../ui/useSuppliers';

export const optionsOf = (list: Vocabulary, values: readonly string[]): Option[] => values.map((v) => [v, labelFor(list, v)]);
const breedOptions = (): Option[] => BREEDS.map((b) => [b, b === OTHER_BREED ? t('animals.form.otherBreed') : breedLabel(b)]);

function BreedFields<F extends { breed: string; otherBreed: string }>({ form, set }: { form: F; set: (patch: Partial<F>) => void }) {
  return (
    <>
      <SelectField label={t('animals.form.breed')} name="breed" value={form.breed} options={breedOptions()} blank required
        onValue={(breed) => set({ breed } as Partial<F>)} />
      {form.breed === OTHER_BREED && (
        <TextField label={t('animals.form.specifyBreed')} name="other-breed" maxLength={100} value={form.otherBreed}
          onValue={(otherBreed) => set({ otherBreed } as Partial<F>)} />
      )}
    </>
  );
}

// The tag stays as typed; when its stored form differs (upper case, no
// blanks around it) the field says what will be saved.
function TagField({ value, onValue }: { value: string; onValue: (v: string) => void }) {
  const stored = normalizeTag(value);
  return (
    <TextField label={t('animals.form.tagId')} name="tag" required aria-required="true" maxLength={50} autoComplete="off"
      placeholder={t('animals.form.tagExample')} value={value} onValue={onValue}
      hint={stored !== '' && stored !== value ? t('animals.form.savedAs', { tag: stored }) : undefined} />
  );
}

function problemText(p: Problem): string {
  const field = p.args?.field;
  return t(p.key, { ...p.args, ...(typeof field === 'string' ? { field: t(field) } : {}) });
}

// The purchase price, read as every money field is, with what is wrong
// with it under the field while it is typed.
function PriceField({ value, onValue }: { value: string; onValue: (v: string) => void }) {
  const read = readAmount(value);
  const hint = read.kind === 'bad' ? t(problemKey(read.problem, 'amount'), { field: t('animals.form.purchasePrice'), n: 2 }) : t('animals.form.purchaseHelp');
  return (
    <TextField label={t('animals.form.purchasePrice')} name="purchase-price" inputMode="decimal" hint={hint}
      aria-invalid={read.kind === 'bad' ? 'true' : undefined} value={value} onValue={onValue} />
  );
}

const PURCHASE_WAYS: PaidHow[] = ['cash', 'bank', 'wallet', 'credit', 'own_money'];

function FormButtons({ busy, submit, onCancel }: { busy: boolean; submit: string; onCancel: () => void }) {
  return (
    <div class="actions">
      <button type="button" onClick={onCancel}>{t('animals.cancel')}</button>
      <button type="submit" class="primary" disabled={busy}>{submit}</button>
    </div>
  );
}

// `initial` fills in what is already known (a calf from its calving: the
// dam, the birth date, the stage, and its tag and sex when recorded).
export function AddAnimalDialog({ onAdded, onClose, initial }: { onAdded: (tag: string) => void; onClose: () => void; initial?: Partial<AddForm> }) {
  const [form, setForm] = useState<AddForm>({ ...EMPTY_ADD_FORM, ...initial });
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const set = (patch: Partial<AddForm>) => setForm((f) => ({ ...f, ...patch }));
  const money = seesMoney.value;
  // The farm's suppliers, for an animal bought on credit.
  const [suppliers, addSupplier] = useSuppliers(money);
  const submit = async (e: Event) => {
    e.preventDefault();
    const problem = addProblem(form, money);
    if (problem) return setError(problemText(problem));
    setBusy(true);
    setError(null);
    try {
      // A supplier typed by name is added first and then stays chosen, so a
      // refused save does not add them twice.
      const sent = await supplierToSend(form.paid);
      if (sent.added) addSupplier(sent.added);
      set({ paid: sent.kept });
      const body = addBody({ ...form, paid: sent.kept }, money, sent.id)!;
      await addAnimal(body);
      onAdded(body.tag_id);
    } catch (err) {
      setError(messageOf(err, t('animals.form.saveFailed')));
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('animals.form.addTitle')} onClose={onClose}>
      <form onSubmit={submit} noValidate class="herd-form">
        <TagField value={form.tag} onValue={(tag) => set({ tag })} />
        <BreedFields form={form} set={set} />
        <SelectField label={t('animals.form.sex')} name="sex" value={form.sex} options={optionsOf('sex', SEXES)} blank required
          onValue={(sex) => set({ sex })} />
        <SelectField label={t('animals.form.lifeStage')} name="life-stage" value={form.stage} options={optionsOf('stage', LIFE_STAGES)}
          blank required hint={t('animals.form.stageHelp')} onValue={(stage) => set({ stage })} />
        {money && <PriceField value={form.price} onValue={(price) => set({ price })} />}
        {money && form.price.trim() !== '' && (
          <PaidWithFields label={t('animals.form.paidFrom')} name="paid-from" ways={PURCHASE_WAYS} value={form.paid} suppliers={suppliers}
            labels={Object.fromEntries(PAID_FROM.map((w) => [w, labelFor('paidFrom', w)]))} onValue={(paid) => set({ paid })} />
        )}
        <TextField label={t('animals.form.dob')} name="dob" type="date" max={today()} value={form.dob} onValue={(dob) => set({ dob })} />
        <TextField label={t('animals.form.sire')} name="sire" maxLength={50} autoComplete="off" value={form.sire}
          onValue={(sire) => set({ sire })} />
        <TextField label={t('animals.form.dam')} name="dam" maxLength={50} autoComplete="off" value={form.dam}
          onValue={(dam) => set({ dam })} />
        <TextField label={t('animals.form.parity')} name="parity" type="number" min={0} max={30} step={1} inputMode="numeric"
          hint={t('animals.form.parityHelp')} value={form.parity} onValue={(parity) => set({ parity })} />
        <Field label={t('animals.form.notes')}>
          <textarea name="notes" rows={3} maxLength={4000} value={form.notes} onInput={(e) => set({ notes: e.currentTarget.value })} />
        </Field>
        <ErrorText text={error} />
        <FormButtons busy={busy} submit={t('animals.add')} onCancel={onClose} />
      </form>
    </Dialog>
  );
}

// Saves the changed fields; choosing Culled or Dead saves the rest and then
// hands the animal to its own page with that exit chosen, so the books get it.
export function EditAnimalDialog(props: {
  animal: Animal;
  onSaved: (tag: string) => void;
  onExit: (id: string, event: 'cull' | 'death') => void;
  onClose: () => void;
}) {
  const { animal } = props;
  const [form, setForm] = useState<EditForm>(editFormOf(animal));
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const set = (patch: Partial<EditForm>) => setForm((f) => ({ ...f, ...patch }));
  const money = seesMoney.value;
  const help =
    animal.status !== 'active'
      ? t('animals.form.statusHelpExited')
      : money
        ? t('animals.form.statusHelpActive')
        : t('animals.form.statusHelpActiveNoMoney');
  const submit = async (e: Event) => {
    e.preventDefault();
    if (normalizeTag(form.tag) === '' || form.sex === '' || form.stage === '') return setError(t('animals.form.required'));
    const change = changedFields(animal, form);
    const exit = exitEventOf(form.status);
    setBusy(true);
    setError(null);
    try {
      if (Object.keys(change).length > 0) await changeAnimal(animal.id, change);
      if (exit) props.onExit(animal.id, exit);
      else props.onSaved(change.tag_id ?? animal.tag_id);
    } catch (err) {
      setError(messageOf(err, t('animals.form.saveFailed')));
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('animals.form.editTitle')} onClose={props.onClose}>
      <form onSubmit={submit} noValidate class="herd-form">
        <TagField value={form.tag} onValue={(tag) => set({ tag })} />
        <BreedFields form={form} set={set} />
        <SelectField label={t('animals.form.sex')} name="sex" value={form.sex} options={optionsOf('sex', SEXES)} required
          onValue={(sex) => set({ sex })} />
        <SelectField label={t('animals.form.lifeStage')} name="life-stage" value={form.stage} options={optionsOf('stage', LIFE_STAGES)}
          blank={form.stage === ''} required onValue={(stage) => set({ stage })} />
        <SelectField label={t('animals.form.status')} name="animal-status" value={form.status} hint={help}
          options={optionsOf('status', offeredStatuses(animal.status, money))} onValue={(status) => set({ status })} />
        <ErrorText text={error} />
        <FormButtons busy={busy} submit={t('animals.form.save')} onCancel={props.onClose} />
      </form>
    </Dialog>
  );
}
