import { useState } from 'preact/hooks';
import { SelectField } from '../../ui/Select';
import { t } from '../../i18n/locale';
import { Card } from '../../shell/Page';
import { Note, TextField } from '../../ui/Field';
import { FormActions } from '../../ui/FormActions';
import { useSend } from '../../ui/useSend';
import { saveCard, type Basis, type Buyer, type Cycle, type Sales } from './salesApi';
import { firstUnreadable, sentMeasure, sentMoney } from './salesRules';

const BASES: Basis[] = ['litre', 'ts', 'fat_snf'];
const CYCLES: Cycle[] = ['weekly', 'fortnightly', 'monthly'];

export function CardsTab({ sales, buyer, onSaved }: { sales: Sales; buyer: Buyer; onSaved: () => void }) {
  const [from, setFrom] = useState(sales.today);
  const [cycle, setCycle] = useState<Cycle>('weekly');
  const [basis, setBasis] = useState<Basis>('litre');
  const [base, setBase] = useState('');
  const [standardTs, setStandardTs] = useState('13');
  const [stdFat, setStdFat] = useState('');
  const [stdSnf, setStdSnf] = useState('');
  const [fatRate, setFatRate] = useState('');
  const [snfRate, setSnfRate] = useState('');
  const [note, setNoteText] = useState('');
  const send = useSend(onSaved);
  const cards = sales.terms.filter((c) => c.party_id === buyer.id);
  const unread = firstUnreadable([
    ['sales.card.baseRate', base, 'amount'],
    ...(basis === 'ts' ? [['sales.card.standardTs', standardTs, 'quantity'] as [string, string, 'quantity']] : []),
    ...(basis === 'fat_snf'
      ? ([
          ['sales.card.standardFat', stdFat, 'quantity'],
          ['sales.card.standardSnf', stdSnf, 'quantity'],
          ['sales.card.fatRate', fatRate, 'amount'],
          ['sales.card.snfRate', snfRate, 'amount'],
        ] as [string, string, 'amount' | 'quantity'][])
      : []),
  ]);
  const why = unread ? t(unread.key, { field: t(unread.field), n: unread.n }) : base.trim() === '' ? t('sales.why.base') : null;
  const save = async (e: Event) => {
    e.preventDefault();
    if (why) return;
    await send.send(async () => {
      await saveCard({
        party_id: buyer.id, effective_from: from, basis, cycle, base_rate: sentMoney(base) ?? '',
        standard_ts: basis === 'ts' ? sentMeasure(standardTs) : undefined,
        standard_fat: basis === 'fat_snf' ? sentMeasure(stdFat) : undefined, standard_snf: basis === 'fat_snf' ? sentMeasure(stdSnf) : undefined,
        fat_rate: basis === 'fat_snf' ? sentMoney(fatRate) : undefined, snf_rate: basis === 'fat_snf' ? sentMoney(snfRate) : undefined,
        note: note.trim() || undefined,
      });
      return t('sales.card.saved');
    }, t('sales.card.notSaved'));
  };
  return (
    <div class="sales-stack">
      <Card title={t('sales.card.title')}>
        <form class="sales-form" onSubmit={save}>
          <TextField label={t('sales.card.from')} type="date" value={from} required onValue={setFrom} />
          <SelectField label={t('sales.card.pays')} name="cycle" value={cycle} options={CYCLES.map((c) => [c, t(`sales.cycle.${c}`)])} onValue={(v) => setCycle(v as Cycle)} />
          <SelectField label={t('sales.card.basis')} name="basis" value={basis} options={BASES.map((b) => [b, t(`sales.basis.${b}`)])} onValue={(v) => setBasis(v as Basis)} />
          <TextField label={t('sales.card.baseRate')} inputMode="decimal" value={base} required onValue={setBase} />
          {basis === 'ts' && (
            <TextField label={t('sales.card.standardTs')} hint={t('sales.card.tsHint')} inputMode="decimal" value={standardTs} onValue={setStandardTs} />
          )}
          {basis === 'fat_snf' && (
            <>
              <TextField label={t('sales.card.standardFat')} inputMode="decimal" value={stdFat} required onValue={setStdFat} />
              <TextField label={t('sales.card.standardSnf')} inputMode="decimal" value={stdSnf} required onValue={setStdSnf} />
              <TextField label={t('sales.card.fatRate')} inputMode="decimal" value={fatRate} onValue={setFatRate} />
              <TextField label={t('sales.card.snfRate')} inputMode="decimal" value={snfRate} onValue={setSnfRate} />
            </>
          )}
          <TextField label={t('sales.card.note')} value={note} maxLength={200} onValue={setNoteText} />
          <div class="sales-wide">
            <FormActions submit={t('sales.card.save')} why={why} busy={send.busy} />
          </div>
          <Note note={send.note} />
        </form>
      </Card>
      <Card title={t('sales.card.list')}>
        {cards.length === 0 ? (
          <p class="muted">{t('sales.card.none')}</p>
        ) : (
          <ul>
            {cards.map((c) => (
              <li key={c.id}>
                {t('sales.card.row', { from: c.effective_from, basis: t(`sales.basis.${c.basis}`), rate: c.base_rate, cycle: t(`sales.cycle.${c.cycle}`) })}
                {c.note && <span class="muted"> — {c.note}</span>}
              </li>
            ))}
          </ul>
        )}
      </Card>
    </div>
  );
}
