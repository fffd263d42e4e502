import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { has, t } from '../i18n/locale';
import { Note, TextField, type NoteText } from '../ui/Field';
import { SortTable } from '../ui/SortTable';
import { managesHealth } from './access';
import { addProduct, type Product } from './healthApi';

// The Protocols tab: the farm's drug library and, for someone who manages
// Health, adding a product with its withdrawal days.
export function DrugLibrary(props: { products: Product[]; onAdded: () => void }) {
  const empty = { name: '', class: 'antibiotic', milk: '', meat: '' };
  const [form, setForm] = useState(empty);
  const [note, setNote] = useState<NoteText>(null);
  const set = (key: keyof typeof empty) => (v: string) => setForm((f) => ({ ...f, [key]: v }));
  const days = (v: string) => (v.trim() === '' ? null : Number(v));
  const submit = async (e: Event) => {
    e.preventDefault();
    try {
      await addProduct({ name: form.name, class: form.class.trim(), milk_withdrawal_days: days(form.milk), meat_withdrawal_days: days(form.meat) });
      setForm(empty);
      setNote(null);
      props.onAdded();
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('treat.library.failed')) });
    }
  };
  const dash = (v: number | null) => (v === null ? null : v);
  return (
    <div>
      {managesHealth.value && (
        <form class="card health-inline-form" onSubmit={submit}>
          <h3>{t('treat.library.add')}</h3>
          <TextField label={t('treat.library.name')} name="name" value={form.name} onValue={set('name')} />
          <TextField label={t('treat.library.class')} name="class" value={form.class} onValue={set('class')} />
          <TextField label={t('treat.library.milk')} name="milk" type="number" min={0} value={form.milk} onValue={set('milk')} />
          <TextField label={t('treat.library.meat')} name="meat" type="number" min={0} value={form.meat} onValue={set('meat')} />
          <div class="actions">
            <button type="submit" class="primary">
              {t('treat.library.addButton')}
            </button>
          </div>
          <Note note={note} />
        </form>
      )}
      <SortTable<Product>
        label={t('treat.tabs.protocols')}
        rows={props.products}
        searchOf={(p) => p.name}
        searchHint={t('treat.library.search')}
        csvName="drug-library.csv"
        keyOf={(p) => p.id}
        columns={[
          { label: t('treat.library.product'), value: (p) => p.name },
          { label: t('treat.library.class'), value: (p) => (has(`treat.library.classes.${p.class}`) ? t(`treat.library.classes.${p.class}`) : p.class) },
          { label: t('treat.library.milkShort'), value: (p) => dash(p.milk_withdrawal_days) },
          { label: t('treat.library.meatShort'), value: (p) => dash(p.meat_withdrawal_days) },
        ]}
      />
    </div>
  );
}
