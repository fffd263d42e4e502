import { useEffect, useRef, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { ErrorText, TextField } from '../ui/Field';
import { PaidWithFields } from '../ui/PaidWithFields';
import { NOT_CHOSEN, paidWithProblem, type PaidWith } from '../ui/paidWith';
import { problemKey, readAmount } from '../ui/typedNumber';
import { seesMoney } from './access';
import { optionsOf } from './AnimalForms';
import { recordExit, type AnimalDetail } from './herdApi';
import { SelectField } from '../ui/Select';
import { EXIT_EVENTS, EXIT_REASONS, isExitEvent, type ExitEvent } from './vocab';

// Events this person may record: a sale or cull puts a price in the books,
// so only someone who sees money is offered them.
export function offeredEvents(money: boolean): ExitEvent[] {
  return EXIT_EVENTS.filter((e) => money || e === 'death');
}

export function firstEvent(asked: string | null, money: boolean): ExitEvent {
  const offered = offeredEvents(money);
  return isExitEvent(asked) && offered.includes(asked) ? asked : offered[0]!;
}

// What keeps a sale or cull from being recorded (its text), or null: the
// amount read as every money field reads it, then where the money went.
export function exitProblem(event: ExitEvent, amount: string, into: PaidWith): string | null {
  if (event === 'death') return null;
  const read = readAmount(amount);
  if (read.kind === 'bad') return t(problemKey(read.problem, 'amount'), { field: t('animals.exit.amount'), n: 2 });
  if (read.kind !== 'ok' || !(read.value > 0)) return t('animals.exit.amountNeeded');
  return into.how === '' ? t('animals.exit.intoNeeded') : null;
}

// The Record Disposition card: a sale, cull or death with its date and
// reason. `asked` is the event another screen sent the person here for; the
// card then takes the focus so the person lands on it.
export function ExitCard({ animal, asked, onRecorded }: { animal: AnimalDetail; asked: string | null; onRecorded: (status: string) => void }) {
  const money = seesMoney.value;
  const [event, setEvent] = useState<ExitEvent>(firstEvent(asked, money));
  const [amount, setAmount] = useState('');
  // Where the sale money went: asked, never taken to be cash.
  const [into, setInto] = useState<PaidWith>(NOT_CHOSEN);
  const [reason, setReason] = useState('');
  const [date, setDate] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const ref = useRef<HTMLElement>(null);
  useEffect(() => {
    if (!asked) return;
    const card = ref.current;
    card?.scrollIntoView?.({ block: 'start' });
    card?.querySelector<HTMLSelectElement>('select[name="exit-event"]')?.focus();
  }, []);
  const submit = async (e: Event) => {
    e.preventDefault();
    const problem = exitProblem(event, amount, into);
    if (problem) return setError(problem);
    setBusy(true);
    setError(null);
    try {
      const body: Record<string, string> = { event };
      const read = readAmount(amount);
      if (event !== 'death' && read.kind === 'ok') {
        body.amount = read.text;
        if (!paidWithProblem(into)) body.paid_into = into.how;
      }
      if (reason) body.reason = reason;
      if (date) body.date = date; // empty: the farm's today
      const r = await recordExit(animal.id, body as { event: string });
      onRecorded(r.status);
    } catch (err) {
      setError(messageOf(err, t('animals.exit.failed')));
      setBusy(false);
    }
  };
  return (
    <section class="card exit-card" id="record-disposition" ref={ref} aria-labelledby="exit-title">
      <h2 class="card-title" id="exit-title">{t('animals.exit.title')}</h2>
      <form onSubmit={submit} noValidate>
        <SelectField label={t('animals.exit.event')} name="exit-event" value={event} options={optionsOf('event', offeredEvents(money))}
          onValue={(v) => setEvent(v as ExitEvent)} />
        {event !== 'death' && (
          <TextField label={t('animals.exit.amount')} name="exit-amount" inputMode="decimal" value={amount} onValue={setAmount} />
        )}
        {event !== 'death' && (
          <PaidWithFields label={t('animals.exit.paidInto')} name="exit-paid-into" ways={['cash', 'bank', 'wallet']} value={into} suppliers={null}
            onValue={setInto} />
        )}
        <SelectField label={t('animals.exit.reason')} name="exit-reason" value={reason}
          options={[['', t('animals.exit.notGiven')], ...optionsOf('reason', EXIT_REASONS)]} onValue={setReason} />
        <TextField label={t('animals.exit.date')} name="exit-date" type="date" value={date} onValue={setDate} />
        <ErrorText text={error} />
        <div class="actions">
          <button type="submit" class="primary" disabled={busy}>{t('animals.exit.record')}</button>
        </div>
      </form>
    </section>
  );
}
