import { useState } from 'preact/hooks';
import { SelectField } from '../../ui/Select';
import { t } from '../../i18n/locale';
import { Card } from '../../shell/Page';
import { Note, TextField } from '../../ui/Field';
import { useSend } from '../../ui/useSend';
import { saveCard, type Basis, type Buyer, type Cycle, type Sales } from './salesApi';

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
  const opt = (v: string) => (v.trim() === '' ? undefined : v.trim().replace(',', '.'));
  const save = async (e: Event) => {
    e.preventDefault();
    await send.send(async () => {
      await saveCard({
        party_id: buyer.id, effective_from: from, basis, cycle, base_rate: base.trim().replace(',', '.'),
        standard_ts: basis === 'ts' ? opt(standardTs) : undefined,
        standard_fat: basis === 'fat_snf' ? opt(stdFat) : undefined, standard_snf: basis === 'fat_snf' ? opt(stdSnf) : undefined,
        fat_rate: basis === 'fat_snf' ? opt(fatRate) : undefined, snf_rate: basis === 'fat_snf' ? opt(snfRate) : undefined,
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
          <div class="actions sales-wide">
            <button type="submit" class="primary" disabled={send.busy || base.trim() === ''}>{t('sales.card.save')}</button>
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
