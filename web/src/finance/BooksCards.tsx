import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Card } from '../shell/Page';
import { Note, TextField, type NoteText } from '../ui/Field';
import { bookDate, dayBefore, endOfLastMonth, rupees } from './bookDates';
import { newKey, postPeriod, type PeriodAnswer } from './booksApi';

// One send of a card: runs it, shows its own words or the refusal's.
function useSend(onSaved: () => void) {
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);
  const send = async (run: () => Promise<string>, fallback: string) => {
    setBusy(true);
    setNote(null);
    try {
      setNote({ ok: true, text: await run() });
      onSaved();
    } catch (e) {
      setNote({ ok: false, text: messageOf(e, fallback) });
    } finally {
      setBusy(false);
    }
  };
  return { busy, note, send };
}

const OPENING_FIELDS: [string, string][] = [
  ['cash', 'Cash in hand'],
  ['bank', 'Bank account'],
  ['wallet', 'Mobile wallet'],
  ['feed', 'Feed in store (value)'],
  ['medicine', 'Medicine in store (value)'],
  ['machinery', 'Machinery and equipment'],
  ['buildings', 'Buildings and sheds'],
  ['land', 'Land'],
  ['bank_loan', 'Bank loan owed'],
];

export function StartingBalancesCard({ today, onSaved }: { today: string; onSaved: () => void }) {
  const [amounts, setAmounts] = useState<Record<string, string>>({});
  const [date, setDate] = useState(today);
  const { busy, note, send } = useSend(onSaved);
  const submit = (e: Event) => {
    e.preventDefault();
    const body: Record<string, unknown> = { action: 'opening', key: newKey(), date };
    for (const [k] of OPENING_FIELDS) {
      const v = (amounts[k] ?? '').trim();
      if (v !== '') body[k] = v;
    }
    void send(async () => (await postPeriod(body), 'Starting balances saved'), 'Could not save the starting balances.');
  };
  return (
    <Card title="Starting balances">
      <form onSubmit={submit} noValidate>
        {OPENING_FIELDS.map(([k, label]) => (
          <TextField key={k} label={label} name={`opening-${k}`} inputMode="decimal" value={amounts[k] ?? ''}
            onValue={(v) => setAmounts((a) => ({ ...a, [k]: v }))} />
        ))}
        <TextField label="Starting day" name="opening-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>Save starting balances</button>
        </div>
      </form>
    </Card>
  );
}

export function StockCountCard({ period, today, onSaved }: { period: PeriodAnswer; today: string; onSaved: () => void }) {
  const [feed, setFeed] = useState('');
  const [medicine, setMedicine] = useState('');
  const [date, setDate] = useState(today);
  const { busy, note, send } = useSend(onSaved);
  const submit = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      const said: string[] = [];
      const counts: [string, string, string][] = [
        ['feed', feed, 'Feed count saved'],
        ['medicine', medicine, 'Medicine count saved'],
      ];
      for (const [what, counted, saved] of counts) {
        if (counted.trim() === '') continue;
        const r = await postPeriod({ action: 'stock_count', key: newKey(), date, what, counted: counted.trim() });
        said.push(r.unchanged ? 'Already matches the books' : saved);
      }
      return said.join(' · ');
    }, 'Could not save the count.');
  };
  return (
    <Card title="Feed and medicine still in store"
      description={`In the books now: feed ${rupees(period.inStore.feed)} · medicine ${rupees(period.inStore.medicine)}`}>
      <form onSubmit={submit} noValidate>
        <TextField label="Feed in store (value)" name="count-feed" inputMode="decimal" value={feed} onValue={setFeed} />
        <TextField label="Medicine in store (value)" name="count-medicine" inputMode="decimal" value={medicine} onValue={setMedicine} />
        <TextField label="Counted on" name="count-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy || (feed.trim() === '' && medicine.trim() === '')}>Save count</button>
        </div>
      </form>
    </Card>
  );
}

export function BaseValuesCard({ period, onSaved }: { period: PeriodAnswer; onSaved: () => void }) {
  const [v, setV] = useState({ calf: String(period.baseValues.calf), heifer: String(period.baseValues.heifer), adult: String(period.baseValues.adult) });
  const { busy, note, send } = useSend(onSaved);
  const submit = (e: Event) => {
    e.preventDefault();
    void send(async () => (await postPeriod({ action: 'base_values', ...v }), 'Values saved'), 'Could not save the values.');
  };
  return (
    <Card title="Value of animals born on the farm">
      <form onSubmit={submit} noValidate>
        <TextField label="Calf" name="base-calf" inputMode="decimal" value={v.calf} onValue={(calf) => setV({ ...v, calf })} />
        <TextField label="Heifer" name="base-heifer" inputMode="decimal" value={v.heifer} onValue={(heifer) => setV({ ...v, heifer })} />
        <TextField label="Cow, buffalo or bull" name="base-adult" inputMode="decimal" value={v.adult} onValue={(adult) => setV({ ...v, adult })} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>Save values</button>
        </div>
      </form>
    </Card>
  );
}

export function DepreciationCard({ today, onSaved }: { today: string; onSaved: () => void }) {
  const [amount, setAmount] = useState('');
  const { busy, note, send } = useSend(onSaved);
  const submit = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      await postPeriod({ action: 'depreciation', key: newKey(), date: today, amount: amount.trim() });
      setAmount('');
      return 'Depreciation recorded';
    }, 'Could not record the depreciation.');
  };
  return (
    <Card title="Depreciation">
      <form onSubmit={submit} noValidate>
        <TextField label="Amount (Rs)" name="depreciation-amount" inputMode="decimal" value={amount} onValue={setAmount} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>Record depreciation</button>
        </div>
      </form>
    </Card>
  );
}

export function CloseBooksCard({ period, today, onSaved }: { period: PeriodAnswer; today: string; onSaved: () => void }) {
  const [through, setThrough] = useState(endOfLastMonth(today));
  const { busy, note, send } = useSend(onSaved);
  const owner = period.role === 'owner';
  const lastYearEnd = dayBefore(period.year.from);
  const lastYearClosed = period.lastYearClosed !== null && period.lastYearClosed >= lastYearEnd;
  const canReopen = period.lockedThrough !== null && (period.lastYearClosed === null || period.lockedThrough > period.lastYearClosed);
  const [confirming, setConfirming] = useState(false);
  const close = () => {
    setConfirming(false);
    void send(async () => (await postPeriod({ action: 'lock', through }), 'Books closed'), 'Could not close the books.');
  };
  const question = `Close the books up to ${bookDate(through)}?`;
  const reopen = () =>
    void send(async () => (await postPeriod({ action: 'lock', through: null }), 'Books reopened'), 'Could not reopen the books.');
  const closeYear = () =>
    void send(async () => (await postPeriod({ action: 'close_year', year_end: lastYearEnd }), 'Year closed'), 'Could not close the year.');
  return (
    <Card title="Close the books" description={owner ? undefined : 'Only the farm owner can close or reopen the books.'}>
      <TextField label="Close up to" name="close-through" type="date" max={today} value={through} onValue={setThrough} />
      <div class="actions">
        <button type="button" class="primary" disabled={!owner || busy || through === ''} onClick={() => setConfirming(true)}>Close period</button>
        {canReopen && <button type="button" disabled={!owner || busy} onClick={reopen}>Reopen</button>}
      </div>
      {confirming && (
        <div role="alertdialog" aria-label={question} class="confirm">
          <p><strong>{question}</strong></p>
          <div class="actions">
            <button type="button" onClick={() => setConfirming(false)}>Cancel</button>
            <button type="button" class="primary" onClick={close}>Close period</button>
          </div>
        </div>
      )}
      <p>Accounting year: {bookDate(period.year.from, true)} – {bookDate(period.year.to, true)}</p>
      <div class="actions">
        {lastYearClosed ? (
          <p>Last year is closed</p>
        ) : (
          <button type="button" disabled={!owner || busy} onClick={closeYear}>Close year ending {bookDate(lastYearEnd, true)}</button>
        )}
      </div>
      <Note note={note} />
    </Card>
  );
}
