import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { Note, TextField } from '../ui/Field';
import { useSend } from '../ui/useSend';
import { addParty, newKey, recordCrop, type SowingPage } from './cropsApi';
import { cutKg, lastCutByDefault, rupees } from './rules';
import { FormActions } from '../ui/FormActions';
import { problemKey, readAmount } from '../ui/typedNumber';

interface FormProps {
  page: SowingPage;
  today: string;
  onSaved: () => void;
  onClose: () => void;
}

function Buttons({ busy, label, onClose, disabled }: { busy: boolean; label: string; onClose: () => void; disabled?: boolean }) {
  return (
    <div class="actions">
      <button type="button" onClick={onClose}>{t('crops.cancel')}</button>
      <button type="submit" class="primary" disabled={busy || disabled}>{label}</button>
    </div>
  );
}

export function CutForm({ page, today, onSaved, onClose }: FormProps) {
  const wheat = page.sowing.crop === 'wheat';
  const [key] = useState(newKey);
  const [qty, setQty] = useState('');
  const [unit, setUnit] = useState(wheat ? 'maund' : 'tonne');
  const [trolley, setTrolley] = useState('3000');
  const [final, setFinal] = useState(lastCutByDefault(page.steps));
  const [note, setNote] = useState('');
  const [date, setDate] = useState(today);
  const { busy, note: sent, send } = useSend(onSaved);
  const kg = cutKg(Number(qty || '0'), unit, Number(trolley || '0'));
  const save = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      await recordCrop('cut', key, {
        sowing_id: page.sowing.id, date, kg, qty_entered: qty.trim() || undefined, unit_entered: unit, final,
        note: note.trim() || undefined,
      });
      return t('crops.cut.saved');
    }, t('crops.saveFailed'));
  };
  return (
    <Dialog title={wheat ? t('crops.cut.harvest') : t('crops.cut.title')} onClose={onClose}>
      <form onSubmit={save} noValidate>
        <TextField label={wheat ? t('crops.cut.grain') : t('crops.cut.qty')} name="cut-qty" inputMode="decimal" value={qty} onValue={setQty}
          hint={Number.isFinite(kg) ? `${kg.toLocaleString('en-PK')} kg` : undefined} />
        <SelectField label={t('crops.cut.unit')} name="cut-unit" value={unit} onValue={setUnit}
          options={[['tonne', t('crops.cut.tonne')], ['maund', t('crops.cut.maund')], ['kg', 'kg'], ['trolley', t('crops.cut.trolley')]]} />
        {unit === 'trolley' && (
          <TextField label={t('crops.cut.trolleyKg')} name="cut-trolley" inputMode="decimal" value={trolley} onValue={setTrolley} />
        )}
        <label class="check">
          <input type="checkbox" name="cut-final" checked={final} onChange={(e) => setFinal(e.currentTarget.checked)} />
          {t('crops.cut.last')}
        </label>
        {page.can.money && <p class="muted">{t('crops.cut.moves')}</p>}
        <TextField label={t('crops.note')} name="cut-note" value={note} maxLength={200} onValue={setNote} />
        <TextField label={t('crops.date')} name="cut-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={sent} />
        <Buttons busy={busy} label={t('crops.cut.save')} onClose={onClose} disabled={!(kg > 0) && !final} />
      </form>
    </Dialog>
  );
}

export function SaleForm({ page, today, onSaved, onClose }: FormProps) {
  const [key] = useState(newKey);
  const [what, setWhat] = useState('fodder');
  const [kg, setKg] = useState('');
  const [amount, setAmount] = useState('');
  const [paid, setPaid] = useState('cash');
  const [buyer, setBuyer] = useState('');
  const [newBuyer, setNewBuyer] = useState('');
  const [note, setNote] = useState('');
  const [date, setDate] = useState(today);
  const { busy, note: sent, send } = useSend(onSaved);
  const typedAmount = readAmount(amount);
  const why =
    typedAmount.kind === 'bad'
      ? t(problemKey(typedAmount.problem, 'amount'), { field: t('crops.sale.amount'), n: 2 })
      : typedAmount.kind === 'empty' || !(typedAmount.value > 0)
        ? t('crops.why.saleAmount')
        : null;
  const save = (e: Event) => {
    e.preventDefault();
    if (why) return;
    void send(async () => {
      let party = buyer || undefined;
      if (!party && newBuyer.trim() !== '') party = (await addParty('buyer', newBuyer.trim())).party.id;
      await recordCrop('sale', key, {
        sowing_id: page.sowing.id, date, what, kg: kg.trim() || undefined, amount: typedAmount.kind === 'ok' ? typedAmount.text : amount.trim(), paid, party_id: party,
        note: note.trim() || undefined,
      });
      return t('crops.sale.saved');
    }, t('crops.saveFailed'));
  };
  return (
    <Dialog title={t('crops.sale.title')} onClose={onClose}>
      <form onSubmit={save} noValidate>
        <SelectField label={t('crops.sale.what')} name="sale-what" value={what} onValue={setWhat}
          options={[['fodder', t('crops.sale.fodder')], ['grain', t('crops.sale.grain')], ['straw', t('crops.sale.straw')]]} />
        <TextField label={t('crops.sale.kg')} name="sale-kg" inputMode="decimal" value={kg} onValue={setKg} />
        <TextField label={t('crops.sale.amount')} name="sale-amount" inputMode="decimal" value={amount} onValue={setAmount} />
        <SelectField label={t('crops.sale.into')} name="sale-paid" value={paid} onValue={setPaid}
          options={[['cash', t('crops.paid.cash')], ['bank', t('crops.paid.bank')], ['wallet', t('crops.paid.wallet')], ['account', t('crops.paid.account')]]} />
        <SelectField label={t('crops.sale.buyer')} name="sale-buyer" value={buyer} onValue={setBuyer} blank
          options={page.buyers.map((p) => [p.id, p.name])} />
        {!buyer && <TextField label={t('crops.sale.newBuyer')} name="sale-new-buyer" value={newBuyer} maxLength={80} onValue={setNewBuyer} />}
        <TextField label={t('crops.note')} name="sale-note" value={note} maxLength={200} onValue={setNote} />
        <TextField label={t('crops.date')} name="sale-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={sent} />
        <FormActions cancel={t('crops.cancel')} onCancel={onClose} submit={t('crops.sale.save')} why={why} busy={busy} />
      </form>
    </Dialog>
  );
}

export function AbandonForm({ page, held, today, onSaved, onClose }: FormProps & { held: number }) {
  const [key] = useState(newKey);
  const [why, setWhy] = useState('');
  const [date, setDate] = useState(today);
  const { busy, note: sent, send } = useSend(onSaved);
  const save = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      await recordCrop('abandon', key, { sowing_id: page.sowing.id, date, note: why.trim() || undefined });
      return t('crops.abandon.saved');
    }, t('crops.saveFailed'));
  };
  return (
    <Dialog title={t('crops.abandon.title')} onClose={onClose}>
      <form onSubmit={save} noValidate>
        {page.can.money && <p>{held > 0 ? t('crops.abandon.held', { amount: rupees(held) }) : t('crops.abandon.nothing')}</p>}
        <p class="muted">{t('crops.abandon.cutFirst')}</p>
        <TextField label={t('crops.abandon.why')} name="abandon-why" value={why} maxLength={200} onValue={setWhy} />
        <TextField label={t('crops.date')} name="abandon-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={sent} />
        <Buttons busy={busy} label={t('crops.abandon.save')} onClose={onClose} />
      </form>
    </Dialog>
  );
}
