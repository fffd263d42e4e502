import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Dialog } from '../ui/Dialog';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { ErrorText } from '../ui/Field';
import { FormActions } from '../ui/FormActions';
import { EntryFields } from './EntryFields';
import { entryBody, newEntry, overpayment, partyKind, saveBlock, total, withChange, type EntryMode, type EntryState, type Overpayment, type Why } from './entryRules';
import { getBudgets, getPlan, recordCrop, setup } from '../crops/cropsApi';
import { cropCostBody, isCropReason, sowingFromBudget } from './cropReasons';
import type { CropData } from './EntryCropFields';
import { addParty, getMilkDefaults, postEntry, type Party } from './financeApi';
import { financeDir, financeLang, ft } from './financeLang';
import { rs } from './money';

export interface EntryStart {
  mode: EntryMode;
  reason?: string;
  party?: string;
}

const TITLES: Record<EntryMode, string> = { milk: 'finance.milkSold', in: 'finance.moneyIn', out: 'finance.moneyOut' };

// One form for milk sold, money in or money out. Its key is made once when
// it opens, so saving it twice (a double click, a retry after a lost
// answer) posts once.
export function EntryForm({ start, parties, today, onClose, onSaved }: { start: EntryStart; parties: Party[]; today: string; onClose: () => void; onSaved: (text: string) => void }) {
  const [s, setS] = useState<EntryState>(() => newEntry(start.mode, crypto.randomUUID(), today, start));
  const [known, setKnown] = useState<Party[]>(parties);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // A payment bigger than what is owed waits here for a yes.
  const [asking, setAsking] = useState<Overpayment | null>(null);
  const change = (c: Partial<EntryState>) => setS((cur) => withChange(cur, c));
  const block = saveBlock(s, today);
  const cropReason = s.mode === 'out' && isCropReason(s.reason);
  const [crops, readCropsAgain] = useCropData(cropReason);

  // Milk sold starts from the day's recorded milk and the buyer's last rate.
  const buyer = s.mode === 'milk' && s.party !== 'new' ? s.party : '';
  useEffect(() => {
    if (s.mode !== 'milk' || !s.date) return;
    let current = true;
    getMilkDefaults(s.date, buyer || undefined).then(
      (d) => {
        if (!current) return;
        setS((cur) => ({
          ...cur,
          litres: cur.litres.trim() === '' && d.litres > 0 ? String(d.litres) : cur.litres,
          rate: cur.rate.trim() === '' && d.rate !== null && d.rate > 0 ? String(d.rate) : cur.rate,
        }));
      },
      () => undefined, // Nothing to prefill from: the person types both.
    );
    return () => {
      current = false;
    };
  }, [s.mode, s.date, buyer]);

  // The crop a cost goes to: a crop on the plan, or a budget put on the plan
  // first (once: the new crop stays chosen when the cost is then refused).
  const cropSowing = async (): Promise<string | null> => {
    if (s.crop.startsWith('s:')) return s.crop.slice(2);
    const budget = crops?.budgets.find((b) => `b:${b.id}` === s.crop);
    const field = crops?.plan?.fields.find((f) => f.id === s.cropField);
    if (!budget || !field) return null;
    try {
      const made = await setup<{ ok: true; id: string }>('sowing', sowingFromBudget(budget, field));
      setS((cur) => ({ ...cur, crop: `s:${made.id}`, cropField: '' }));
      readCropsAgain();
      return made.id;
    } catch (e) {
      setError(messageOf(e, ft('finance.form.couldNotPlan')));
      return null;
    }
  };

  const save = async () => {
    setBusy(true);
    setError(null);
    let partyId: string | null = s.party === '' ? null : s.party;
    try {
      if (s.party === 'new') {
        const kind = partyKind(s);
        let made: Party;
        try {
          made = await addParty(kind ?? 'other', s.newName.trim());
        } catch (e) {
          setError(messageOf(e, ft('finance.form.couldNotAdd')));
          return;
        }
        // The person stays chosen: saving again after a refusal uses them
        // and makes no second one.
        setKnown((k) => [...k, made]);
        setS((cur) => ({ ...cur, party: made.id, newName: '' }));
        partyId = made.id;
      }
      if (cropReason) {
        const sowingId = await cropSowing();
        if (sowingId === null) return;
        try {
          await recordCrop('cost', s.key, cropCostBody(s, sowingId, partyId));
        } catch (e) {
          setError(messageOf(e, ft('finance.form.couldNotSave')));
          return;
        }
        onSaved(ft('finance.form.saved', { what: ft(TITLES[s.mode]), amount: rs(total(s)) }) + ft('finance.form.addedToCrop'));
        return;
      }
      try {
        await postEntry(entryBody({ ...s, party: partyId ?? '' }, partyId));
      } catch (e) {
        setError(messageOf(e, ft('finance.form.couldNotSave')));
        return;
      }
      onSaved(ft('finance.form.saved', { what: ft(TITLES[s.mode]), amount: rs(total(s)) }));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog title={ft(TITLES[s.mode])} onClose={onClose}>
      <form
        class="entry-form finance"
        lang={financeLang.value}
        dir={financeDir()}
        onSubmit={(e) => {
          e.preventDefault();
          if (block !== null || busy) return;
          const over = overpayment(s, known);
          if (over) setAsking(over);
          else void save();
        }}
      >
        <EntryFields s={s} parties={known} today={today} crops={crops} onChange={change} />
        <ErrorText text={error} />
        <FormActions cancel={ft('finance.cancel')} onCancel={onClose} submit={ft('finance.form.save')} why={whyText(block)} busy={busy} />
      </form>
      {asking && (
        <ConfirmDialog title={ft('finance.form.advanceAsk.title')} cancel={ft('finance.form.advanceAsk.back')} confirm={ft('finance.form.advanceAsk.save')}
          failed={ft('finance.form.couldNotSave')} onClose={() => setAsking(null)}
          act={async () => {
            setAsking(null);
            await save();
          }}>
          <AdvanceQuestion over={asking} />
        </ConfirmDialog>
      )}
    </Dialog>
  );
}

function whyText(why: Why | null): string | null {
  if (!why) return null;
  return ft(why.key, { field: why.field ? ft(why.field) : '', n: why.n ?? 2 });
}

// What saving would do, in the person's own terms, before it is done.
function AdvanceQuestion({ over }: { over: Overpayment }) {
  const owed = over.owed >= 0.5;
  const first = over.toFarm
    ? ft(owed ? 'finance.form.advanceAsk.buyerOwes' : 'finance.form.advanceAsk.buyerOwesNothing', { name: over.name, amount: rs(over.owed) })
    : ft(owed ? 'finance.form.advanceAsk.farmOwes' : 'finance.form.advanceAsk.farmOwesNothing', { name: over.name, amount: rs(over.owed) });
  const then = ft(over.toFarm ? 'finance.form.advanceAsk.fromBuyer' : 'finance.form.advanceAsk.toPerson', { name: over.name, amount: rs(over.extra) });
  return (
    <div lang={financeLang.value} dir={financeDir()}>
      <p>{first}</p>
      <p>{then}</p>
    </div>
  );
}

// The crop plan and, for someone who plans crops, the budgets; read when a
// crop reason is chosen and again after a budget is put on the plan. A
// refused or failed read offers no crop.
function loadCropData(): Promise<NonNullable<CropData>> {
  return getPlan().then(
    async (plan) => ({ plan, budgets: plan.can.manage ? (await getBudgets().catch(() => ({ budgets: [] }))).budgets : [] }),
    () => ({ plan: null, budgets: [] }),
  );
}

function useCropData(wanted: boolean): [CropData, () => void] {
  const [data, setData] = useState<CropData>(null);
  const [asked, setAsked] = useState(0);
  useEffect(() => {
    if (!wanted) return;
    let current = true;
    void loadCropData().then((d) => current && setData(d));
    return () => {
      current = false;
    };
  }, [wanted, asked]);
  return [data, () => setAsked((n) => n + 1)];
}
