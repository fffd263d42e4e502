import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Field, Note, TextField } from '../ui/Field';
import { FormActions } from '../ui/FormActions';
import { problemKey, readAmount } from '../ui/typedNumber';
import { useSend } from '../ui/useSend';
import { bookDate, dayBefore, endOfLastMonth, rupees } from './bookDates';
import { newKey, postPeriod, type PeriodAnswer } from './booksApi';

// Field and its text key.
const OPENING_FIELDS: [string, string][] = [
  ['cash', 'books.cash'],
  ['bank', 'books.bank'],
  ['wallet', 'books.wallet'],
  ['feed', 'books.feed'],
  ['medicine', 'books.medicine'],
  ['machinery', 'books.machinery'],
  ['buildings', 'books.buildings'],
  ['land', 'books.land'],
  ['bank_loan', 'books.bankLoan'],
];

type PersonRow = { party: string; direction: 'owes_me' | 'i_owe'; amount: string };

// Only rows with a person and an amount above 0 are sent, the amount
// written plainly ("25,000" as 25000).
export function openingParties(rows: PersonRow[]) {
  return rows.flatMap((r) => {
    const a = readAmount(r.amount);
    return r.party !== '' && a.kind === 'ok' && a.value > 0 ? [{ party_id: r.party, direction: r.direction, amount: a.text }] : [];
  });
}

// The first amount that cannot be read, as the sentence that says why the
// starting balances cannot be saved; null when every amount reads.
export function startingProblem(amounts: Record<string, string>, people: PersonRow[]): string | null {
  const typed: [string, string][] = [
    ...OPENING_FIELDS.map(([k, label]): [string, string] => [t(label), amounts[k] ?? '']),
    ...people.map((r, i): [string, string] => [`${t('books.personN', { n: i + 1 })}: ${t('books.amount')}`, r.amount]),
  ];
  for (const [field, text] of typed) {
    const a = readAmount(text);
    if (a.kind === 'bad') return t(problemKey(a.problem, 'amount'), { field, n: 2 });
  }
  return null;
}

export function StartingBalancesCard({ period, today, onSaved }: { period: PeriodAnswer; today: string; onSaved: () => void }) {
  const [amounts, setAmounts] = useState<Record<string, string>>({});
  const [people, setPeople] = useState<PersonRow[]>([]);
  const setRow = (i: number, change: Partial<PersonRow>) =>
    setPeople((rows) => rows.map((r, j) => (j === i ? { ...r, ...change } : r)));
  const [date, setDate] = useState(today);
  const { busy, note, send } = useSend(onSaved);
  const submit = (e: Event) => {
    e.preventDefault();
    if (startingProblem(amounts, people)) return;
    const body: Record<string, unknown> = { action: 'opening', key: newKey(), date };
    for (const [k] of OPENING_FIELDS) {
      const v = readAmount(amounts[k] ?? '');
      if (v.kind === 'ok') body[k] = v.text;
    }
    body.parties = openingParties(people);
    void send(async () => (await postPeriod(body), t('books.startingSaved')), t('books.startingFailed'));
  };
  return (
    <Card title={t('books.startingBalances')}>
      <form onSubmit={submit} noValidate>
        {OPENING_FIELDS.map(([k, label]) => (
          <TextField key={k} label={t(label)} name={`opening-${k}`} inputMode="decimal" value={amounts[k] ?? ''}
            onValue={(v) => setAmounts((a) => ({ ...a, [k]: v }))} />
        ))}
        {people.map((r, i) => (
          <fieldset key={i} class="person-row">
            <legend>{t('books.personN', { n: i + 1 })}</legend>
            <Field label={t('books.person')}>
              <select value={r.party} onChange={(e) => setRow(i, { party: (e.target as HTMLSelectElement).value })}>
                <option value="">{t('books.choose')}</option>
                {period.parties.map((p) => <option key={p.id} value={p.id}>{p.name}</option>)}
              </select>
            </Field>
            <Field label={t('books.balance')}>
              <select value={r.direction}
                onChange={(e) => setRow(i, { direction: (e.target as HTMLSelectElement).value as PersonRow['direction'] })}>
                <option value="owes_me">{t('books.receivable')}</option>
                <option value="i_owe">{t('books.payable')}</option>
              </select>
            </Field>
            <TextField label={t('books.amount')} name={`opening-person-${i}`} inputMode="decimal" value={r.amount}
              onValue={(amount) => setRow(i, { amount })} />
          </fieldset>
        ))}
        {period.parties.length > 0 && (
          <div class="actions">
            <button type="button" onClick={() => setPeople((rows) => [...rows, { party: '', direction: 'owes_me', amount: '' }])}>
              {t('books.addPerson')}
            </button>
          </div>
        )}
        <TextField label={t('books.startingDay')} name="opening-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={note} />
        <FormActions submit={t('books.saveStarting')} why={startingProblem(amounts, people)} busy={busy} />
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
        ['feed', feed, t('books.feedCountSaved')],
        ['medicine', medicine, t('books.medicineCountSaved')],
      ];
      for (const [what, counted, saved] of counts) {
        if (counted.trim() === '') continue;
        const r = await postPeriod({ action: 'stock_count', key: newKey(), date, what, counted: counted.trim() });
        said.push(r.unchanged ? t('books.alreadyMatches') : saved);
      }
      return said.join(' · ');
    }, t('books.countFailed'));
  };
  return (
    <Card title={t('books.inStore')}
      description={t('books.inBooksNow', { feed: rupees(period.inStore.feed), medicine: rupees(period.inStore.medicine) })}>
      <form onSubmit={submit} noValidate>
        <TextField label={t('books.feed')} name="count-feed" inputMode="decimal" value={feed} onValue={setFeed} />
        <TextField label={t('books.medicine')} name="count-medicine" inputMode="decimal" value={medicine} onValue={setMedicine} />
        <TextField label={t('books.countedOn')} name="count-date" type="date" max={today} value={date} onValue={setDate} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy || (feed.trim() === '' && medicine.trim() === '')}>{t('books.saveCount')}</button>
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
    void send(async () => (await postPeriod({ action: 'base_values', ...v }), t('books.valuesSaved')), t('books.valuesFailed'));
  };
  return (
    <Card title={t('books.baseValues')}>
      <form onSubmit={submit} noValidate>
        <TextField label={t('books.calf')} name="base-calf" inputMode="decimal" value={v.calf} onValue={(calf) => setV({ ...v, calf })} />
        <TextField label={t('books.heifer')} name="base-heifer" inputMode="decimal" value={v.heifer} onValue={(heifer) => setV({ ...v, heifer })} />
        <TextField label={t('books.adult')} name="base-adult" inputMode="decimal" value={v.adult} onValue={(adult) => setV({ ...v, adult })} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>{t('books.saveValues')}</button>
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
      return t('books.depreciationRecorded');
    }, t('books.depreciationFailed'));
  };
  return (
    <Card title={t('books.depreciation')}>
      <form onSubmit={submit} noValidate>
        <TextField label={t('books.amountRs')} name="depreciation-amount" inputMode="decimal" value={amount} onValue={setAmount} />
        <Note note={note} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>{t('books.recordDepreciation')}</button>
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
    void send(async () => (await postPeriod({ action: 'lock', through }), t('books.booksClosed')), t('books.closeFailed'));
  };
  const question = t('books.closeQuestion', { date: bookDate(through) });
  const reopen = () =>
    void send(async () => (await postPeriod({ action: 'lock', through: null }), t('books.booksReopened')), t('books.reopenFailed'));
  const closeYear = () =>
    void send(async () => (await postPeriod({ action: 'close_year', year_end: lastYearEnd }), t('books.yearClosed')), t('books.yearFailed'));
  return (
    <Card title={t('books.closeBooks')} description={owner ? undefined : t('books.ownerOnly')}>
      <TextField label={t('books.closeUpTo')} name="close-through" type="date" max={today} value={through} onValue={setThrough} />
      <div class="actions">
        <button type="button" class="primary" disabled={!owner || busy || through === ''} onClick={() => setConfirming(true)}>{t('books.closePeriod')}</button>
        {canReopen && <button type="button" disabled={!owner || busy} onClick={reopen}>{t('books.reopen')}</button>}
      </div>
      {confirming && (
        <div role="alertdialog" aria-label={question} class="confirm">
          <p><strong>{question}</strong></p>
          <div class="actions">
            <button type="button" onClick={() => setConfirming(false)}>{t('books.cancel')}</button>
            <button type="button" class="primary" onClick={close}>{t('books.closePeriod')}</button>
          </div>
        </div>
      )}
      <p>{t('books.accountingYear', { from: bookDate(period.year.from, true), to: bookDate(period.year.to, true) })}</p>
      <div class="actions">
        {lastYearClosed ? (
          <p>{t('books.lastYearClosed')}</p>
        ) : (
          <button type="button" disabled={!owner || busy} onClick={closeYear}>{t('books.closeYear', { date: bookDate(lastYearEnd, true) })}</button>
        )}
      </div>
      <Note note={note} />
    </Card>
  );
}
