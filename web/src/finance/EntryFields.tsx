import { TextField } from '../ui/Field';
import { bookDate } from './bookDates';
import {
  advanceCheck, balanceMove, EXPENSE_REASONS, IN_REASONS, isExpense, overpayment, paidNowCheck, partiesOfKind, partyKind,
  partyRequired, PARTY_WORD, PAYMENT_REASONS, takesAdvanceBack, takesPaidNow, total, type EntryState,
} from './entryRules';
import { Choice, type Group } from './Choice';
import { CROP_REASONS, isCropReason } from './cropReasons';
import { CropFields, type CropData } from './EntryCropFields';
import type { Party } from './financeApi';
import { ft } from './financeLang';
import { formBalanceText, rs, typedAmount } from './money';

const reasonLabel = (r: string) => ft(`finance.reason.${r}`);

function reasonGroups(s: EntryState): Group[] {
  if (s.mode === 'in') return [{ options: IN_REASONS.map((r) => [r, reasonLabel(r)]) }];
  return [
    { label: ft('finance.reason.groupRunning'), options: EXPENSE_REASONS.map((r) => [r, reasonLabel(r)]) },
    { label: ft('finance.reason.groupCrops'), options: CROP_REASONS.map((r) => [r, reasonLabel(r)]) },
    { label: ft('finance.reason.groupPayments'), options: PAYMENT_REASONS.map((r) => [r, reasonLabel(r)]) },
  ];
}

function paymentOptions(s: EntryState): [string, string][] {
  const money: [string, string][] = [['cash', ft('finance.cash')], ['bank', ft('finance.bank')], ['wallet', ft('finance.form.wallet')]];
  if (s.mode === 'milk') return [['account', ft('finance.form.paysLater')], ...money];
  if (s.mode === 'out' && isExpense(s.reason)) return [...money, ['credit', ft('finance.form.onCredit')]];
  return money;
}

const PAYMENT_LABEL = { milk: 'finance.form.payment', in: 'finance.form.receivedIn', out: 'finance.form.paidFrom' } as const;

export function EntryFields({ s, parties, today, crops, onChange }: { s: EntryState; parties: Party[]; today: string; crops: CropData; onChange: (c: Partial<EntryState>) => void }) {
  return (
    <>
      {s.mode !== 'milk' && (
        <Choice label={ft(s.mode === 'in' ? 'finance.form.whereFrom' : 'finance.form.whatFor')} value={s.reason} groups={reasonGroups(s)} onValue={(reason) => onChange({ reason })} />
      )}
      {s.mode === 'out' && isCropReason(s.reason) && <CropFields s={s} crops={crops} today={today} onChange={onChange} />}
      {s.mode === 'milk' ? (
        <div class="field-row">
          <TextField label={ft('finance.form.litres')} inputMode="decimal" value={s.litres} onValue={(litres) => onChange({ litres })} />
          <TextField label={ft('finance.form.rate')} inputMode="decimal" value={s.rate} onValue={(rate) => onChange({ rate })} />
        </div>
      ) : (
        <TextField label={ft('finance.form.amount')} inputMode="decimal" value={s.amount} onValue={(amount) => onChange({ amount })} />
      )}
      <Choice label={ft(PAYMENT_LABEL[s.mode])} value={s.paid} groups={[{ options: paymentOptions(s) }]} onValue={(paid) => onChange({ paid })} />
      <PartyField s={s} parties={parties} onChange={onChange} />
      <PaidNowField s={s} onChange={onChange} />
      <AdvanceField s={s} onChange={onChange} />
      <TextField label={ft('finance.form.day')} type="date" max={today} value={s.date} hint={s.date === today ? ft('finance.form.today') : s.date ? bookDate(s.date) : ''}
        onValue={(date) => onChange({ date })} />
      {s.mode !== 'milk' && <TextField label={ft('finance.form.note')} maxLength={200} value={s.note} onValue={(note) => onChange({ note })} />}
      {s.mode === 'milk' && total(s) > 0 && <p class="form-total">{ft('finance.form.total', { amount: rs(total(s)) })}</p>}
    </>
  );
}

function PartyField({ s, parties, onChange }: { s: EntryState; parties: Party[]; onChange: (c: Partial<EntryState>) => void }) {
  const kind = partyKind(s);
  if (!kind) return null;
  const word = PARTY_WORD[kind];
  const required = partyRequired(s);
  const label = ft(`finance.form.party.${word}`) + (required ? '' : ft('finance.form.optional'));
  const first: [string, string] = ['', ft(required ? 'finance.form.choose' : kind === 'staff' ? 'finance.form.notNamed' : 'finance.form.nobody')];
  const options: [string, string][] = [first, ...partiesOfKind(parties, kind).map((p): [string, string] => [p.id, p.name]), ['new', ft(`finance.form.addNew.${word}`)]];
  const chosen = parties.find((p) => p.id === s.party);
  const move = balanceMove(s);
  const over = overpayment(s, parties);
  return (
    <>
      <Choice label={label} value={s.party} groups={[{ options }]} onValue={(party) => onChange({ party })} />
      {s.party === 'new' && <TextField label={ft('finance.form.name')} maxLength={80} value={s.newName} onValue={(newName) => onChange({ newName })} />}
      {chosen && (
        <div class="balance-box" role="status">
          <p>{ft('finance.form.now')}{formBalanceText(chosen.name, chosen.balance)}</p>
          {total(s) > 0 && move !== 0 && <p>{ft('finance.form.after')}{formBalanceText(chosen.name, chosen.balance + move)}</p>}
          {over && <p class="warning">{ft('finance.form.moreThanOwed', { amount: rs(over.extra) })}</p>}
        </div>
      )}
      {!chosen && over && <p class="warning" role="status">{ft('finance.form.moreThanOwed', { amount: rs(over.extra) })}</p>}
    </>
  );
}

function PaidNowField({ s, onChange }: { s: EntryState; onChange: (c: Partial<EntryState>) => void }) {
  if (!takesPaidNow(s)) return null;
  const check = paidNowCheck(s);
  const hint =
    check === 'bad'
      ? ft('finance.form.paidNowBad')
      : check === 'part'
        ? ft(s.mode === 'milk' ? 'finance.form.staysReceivable' : 'finance.form.staysPayable', { amount: rs(total(s) - typedAmount(s.paidNow)) })
        : ft('finance.form.paidNowEmpty');
  return (
    <>
      <TextField label={ft(s.mode === 'milk' ? 'finance.form.paidNowMilk' : 'finance.form.paidNowBill')} inputMode="decimal" value={s.paidNow}
        aria-invalid={check === 'bad' ? 'true' : undefined} hint={hint} onValue={(paidNow) => onChange({ paidNow })} />
      {check === 'part' && (
        <Choice label={ft('finance.form.paidNowWith')} value={s.paidNowWith}
          groups={[{ options: [['cash', ft('finance.cash')], ['bank', ft('finance.bank')], ['wallet', ft('finance.form.wallet')]] }]}
          onValue={(v) => onChange({ paidNowWith: v as EntryState['paidNowWith'] })} />
      )}
    </>
  );
}

function AdvanceField({ s, onChange }: { s: EntryState; onChange: (c: Partial<EntryState>) => void }) {
  if (!takesAdvanceBack(s)) return null;
  const check = advanceCheck(s);
  const hint =
    check === 'bad'
      ? ft('finance.form.advanceBad')
      : check === 'part'
        ? ft('finance.form.paidInHand', { amount: rs(total(s) - typedAmount(s.advanceBack)) })
        : ft('finance.form.advanceEmpty');
  return (
    <TextField label={ft('finance.form.advanceBack')} inputMode="decimal" value={s.advanceBack} aria-invalid={check === 'bad' ? 'true' : undefined}
      hint={hint} onValue={(advanceBack) => onChange({ advanceBack })} />
  );
}

