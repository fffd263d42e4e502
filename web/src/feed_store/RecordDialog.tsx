import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { today as farmToday } from '../ui/today';
import { Dialog } from '../ui/Dialog';
import { t } from '../i18n/locale';
import { Field, TextField } from '../ui/Field';
import { costProblem, kgOf, moneyOf, newRequestKey, numberOf, refusal, round2, type Form } from './rules';
import { getSuppliers, recordMove, type Action, type MoveBody, type Paid, type Store, type StoreFeed, type Supplier, type Unit } from './storeApi';

export interface Opened {
  action: Action;
  feed?: string;
}

export function feedLabel(feeds: StoreFeed[], key: string): string {
  const f = feeds.find((x) => x.key === key);
  if (!f) return key;
  return f.local ? `${f.name} (${f.local})` : f.name;
}

const UNITS: Unit[] = ['kg', 'maund', 'bag', 'tonne'];
const PAID: Paid[] = ['cash', 'bank', 'wallet', 'credit'];

// The dialog's title key: a feed received is one dialog for both kinds.
function titleKey(action: Action): string {
  return action === 'other_in' || action === 'own_crop' ? 'store.action.received' : `store.action.${action}`;
}

function SupplierField({ value, onValue }: { value: string; onValue: (v: string) => void }) {
  const [suppliers, setSuppliers] = useState<Supplier[] | null>(null);
  useEffect(() => {
    getSuppliers().then(setSuppliers, () => setSuppliers([]));
  }, []);
  if (suppliers === null) return <p class="muted">{t('store.form.loading')}</p>;
  if (suppliers.length === 0) return <p class="muted">{t('store.form.noSupplier')}</p>;
  return (
    <Field label={t('store.form.supplier')}>
      <select value={value} onChange={(e) => onValue(e.currentTarget.value)}>
        <option value="">{t('store.form.chooseSupplier')}</option>
        {suppliers.map((p) => <option key={p.id} value={p.id}>{p.name}</option>)}
      </select>
    </Field>
  );
}

export function RecordDialog({ opened, store, onClose, onDone }: { opened: Opened; store: Store; onClose: () => void; onDone: (text: string) => void }) {
  const today = farmToday();
  const [requestKey] = useState(newRequestKey);
  const [form, setForm] = useState<Form>({
    action: opened.action,
    feed: opened.feed ?? '',
    unit: 'kg',
    qty: '',
    bagKg: '50',
    amount: '',
    paid: '',
    supplier: '',
  });
  const [date, setDate] = useState(today);
  const [group, setGroup] = useState('');
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const set = (change: Partial<Form>) => setForm((f) => ({ ...f, ...change }));
  const a = form.action;
  const received = a === 'own_crop' || a === 'other_in';
  const title = t(titleKey(a));
  const bagKg = numberOf(form.bagKg);
  const qty = numberOf(form.qty) ?? 0;
  const kg = kgOf(qty, form.unit, bagKg);
  const held = store.stock.find((s) => s.feed_key === form.feed)?.kg ?? 0;
  const unitWord = form.unit === 'bag' ? t('store.bags') : t(`store.unitWord.${form.unit}`);
  const feeds = [...store.feeds].sort((x, y) => x.name.localeCompare(y.name));

  const save = async () => {
    const unreadable = costProblem(form);
    if (unreadable) {
      setError(t(unreadable, { field: t('store.form.cost'), n: 2 }));
      return;
    }
    const refused = refusal(form);
    if (refused) {
      setError(t(refused));
      return;
    }
    const body: MoveBody = { action: a, feed_key: form.feed, date, qty, unit: form.unit, request_key: requestKey };
    if (form.unit === 'bag' && bagKg !== null) body.bag_kg = bagKg;
    if (a === 'purchase') {
      body.amount = round2(moneyOf(form.amount) ?? 0);
      if (form.paid) body.paid = form.paid as Paid;
      if (form.paid === 'credit' && form.supplier) body.party_id = form.supplier;
    }
    if (a === 'feed_out' && group.trim()) body.group_label = group.trim();
    if (note.trim()) body.note = note.trim();
    setBusy(true);
    setError(null);
    try {
      const answer = await recordMove(body);
      const r = answer.record;
      let text = t('store.form.saved', { title, feed: feedLabel(store.feeds, form.feed), kg: Math.abs(r.kg).toFixed(2) });
      if (r.short) text += t('store.form.savedShort');
      onDone(text);
    } catch (e) {
      setError(messageOf(e, t('store.saveFailed')));
      setBusy(false);
    }
  };

  return (
    <Dialog title={title} onClose={onClose}>
      <p class="muted">{t(`store.line.${received ? 'received' : a}`)}</p>
      {received && (
        <fieldset class="store-choice">
          <legend>{t('store.form.itIs')}</legend>
          <label><input type="radio" name="received" checked={a === 'own_crop'} onChange={() => set({ action: 'own_crop' })} /> {t('store.form.ownFields')}</label>
          <label><input type="radio" name="received" checked={a === 'other_in'} onChange={() => set({ action: 'other_in' })} /> {t('store.form.given')}</label>
        </fieldset>
      )}
      <Field label={t('store.form.feed')} hint={form.feed ? t('store.form.inStoreNow', { kg: `${held.toFixed(2)} kg` }) : undefined}>
        <select value={form.feed} onChange={(e) => set({ feed: e.currentTarget.value })}>
          <option value="">{t('store.form.chooseFeed')}</option>
          {feeds.map((f) => <option key={f.key} value={f.key}>{feedLabel(store.feeds, f.key)}</option>)}
        </select>
      </Field>
      <Field label={t(a === 'count' ? 'store.form.countedIn' : 'store.form.byThe')}>
        <select value={form.unit} onChange={(e) => set({ unit: e.currentTarget.value as Unit })}>
          {UNITS.map((u) => <option key={u} value={u}>{t(`store.unit.${u}`)}</option>)}
        </select>
      </Field>
      <TextField
        label={t(a === 'count' ? 'store.form.inStoreUnit' : 'store.form.howMany', { unit: unitWord })}
        inputMode="decimal"
        value={form.qty}
        onValue={(v) => set({ qty: v })}
        hint={form.unit !== 'kg' && kg > 0 ? t('store.form.thatIs', { kg: `${kg.toFixed(2)} kg` }) : undefined}
      />
      {form.unit === 'bag' && <TextField label={t('store.form.bagWeighs')} inputMode="decimal" value={form.bagKg} onValue={(v) => set({ bagKg: v })} />}
      {a === 'purchase' && (
        <>
          <TextField
            label={t('store.form.cost')}
            inputMode="decimal"
            value={form.amount}
            onValue={(v) => set({ amount: v })}
            hint={kg > 0 && (moneyOf(form.amount) ?? 0) > 0 ? t('store.form.perKg', { x: ((moneyOf(form.amount) ?? 0) / kg).toFixed(2) }) : undefined}
          />
          <Field label={t('store.form.paid')}>
            <select value={form.paid} onChange={(e) => set({ paid: e.currentTarget.value })}>
              <option value="">—</option>
              {PAID.map((p) => <option key={p} value={p}>{t(`store.paid.${p}`)}</option>)}
            </select>
          </Field>
          {form.paid === 'credit' && <SupplierField value={form.supplier} onValue={(v) => set({ supplier: v })} />}
        </>
      )}
      {a === 'feed_out' && (
        <TextField label={t('store.form.fedTo')} maxLength={60} placeholder={t('store.form.fedToPlaceholder')} value={group} onValue={setGroup} />
      )}
      <TextField label={t('store.form.date')} type="date" max={today} value={date} onValue={setDate} />
      <TextField label={t('store.form.note')} maxLength={300} value={note} onValue={setNote} />
      {error && <p class="error" role="alert">{error}</p>}
      <div class="actions">
        <button type="button" onClick={onClose}>{t('store.cancel')}</button>
        <button type="button" class="primary" disabled={busy} onClick={() => void save()}>{t('store.save')}</button>
      </div>
    </Dialog>
  );
}
