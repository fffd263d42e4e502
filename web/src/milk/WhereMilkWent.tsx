import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Note, type NoteText } from '../ui/Field';
import { dayLabel, litresText } from './format';
import { saveDayUse, type DayBalance } from './milkApi';
import { offersDiscard, readUse, shrinkOf } from './rules';

const BADGE: Record<'ok' | 'watch' | 'high', string> = { ok: 'milk.balance.normal', watch: 'milk.balance.check', high: 'milk.balance.tooHigh' };

function useText(n: number): string {
  return n === 0 ? '' : String(n);
}

// The day's balance with the three uses typed in; what is not accounted
// for is recomputed on every key press.
export function WhereMilkWent({ balance, today, canRecord, onSaved }: { balance: DayBalance; today: string; canRecord: boolean; onSaved: () => void }) {
  const [calves, setCalves] = useState(useText(balance.calves));
  const [home, setHome] = useState(useText(balance.home));
  const [discarded, setDiscarded] = useState(useText(balance.discarded));
  const [note, setNote] = useState<NoteText>(null);
  const [busy, setBusy] = useState(false);
  useEffect(() => {
    setCalves(useText(balance.calves));
    setHome(useText(balance.home));
    setDiscarded(useText(balance.discarded));
  }, [balance.day, balance.calves, balance.home, balance.discarded]);

  const c = readUse(calves), h = readUse(home), d = readUse(discarded);
  const valid = c !== null && h !== null && d !== null;
  const shrink = shrinkOf(balance.produced, balance.sold, c ?? 0, h ?? 0, d ?? 0);
  const suggested = balance.suggestedDiscard;

  const save = async () => {
    if (!valid) return;
    setBusy(true);
    try {
      await saveDayUse({ day: balance.day, calves_l: c, home_l: h, discarded_l: d });
      setNote({ ok: true, text: t('milk.balance.saved') });
      onSaved();
    } catch (e) {
      setNote({ ok: false, text: messageOf(e, t('milk.balance.notSaved')) });
    } finally {
      setBusy(false);
    }
  };

  const box = (label: string, value: string, set: (v: string) => void, hint?: string) => (
    <div class="milk-balance-row">
      <label class="field">
        <span class="field-label">{label}</span>
        <input inputMode="decimal" value={value} disabled={!canRecord} placeholder="0"
          aria-invalid={readUse(value) === null} onInput={(e) => { set(e.currentTarget.value); setNote(null); }} />
        {hint && <span class="field-hint">{hint}</span>}
      </label>
    </div>
  );

  return (
    <Card title={t('milk.balance.title')} description={t('milk.balance.hint', { day: dayLabel(balance.day, today) })} class="milk-balance">
      <dl class="milk-balance-figures">
        <div><dt>{t('milk.balance.produced')}</dt><dd>{litresText(balance.produced)}</dd></div>
        <div>
          <dt>{t('milk.balance.sold')}<span class="field-hint">{t('milk.balance.soldHint')}</span></dt>
          <dd>{litresText(balance.sold)}</dd>
        </div>
      </dl>
      {box(t('milk.balance.calves'), calves, setCalves)}
      {box(t('milk.balance.home'), home, setHome)}
      {box(t('milk.balance.discarded'), discarded, setDiscarded, t('milk.balance.discardedHint'))}
      {offersDiscard(suggested.litres, d) && canRecord && (
        <button type="button" class="milk-suggest" onClick={() => setDiscarded(String(Math.round(suggested.litres * 10) / 10))}>
          {t('milk.balance.suggest', { litres: Math.round(suggested.litres * 10) / 10, count: suggested.animals })}
        </button>
      )}
      {!valid && <p class="error" role="alert">{t('milk.balance.badUse')}</p>}
      <div class="milk-shrink" data-band={shrink.band}>
        <span>
          <strong>{t('milk.balance.shrink')}</strong>
          <span class="field-hint">{t('milk.balance.shrinkHint')}</span>
        </span>
        <span class="milk-shrink-figure" aria-live="polite">
          {litresText(shrink.litres)}
          {shrink.pct !== null && ` (${shrink.pct.toFixed(1)}%)`}
          {shrink.band !== 'none' && <span class={`badge badge-${shrink.band}`}>{t(BADGE[shrink.band as 'ok' | 'watch' | 'high'])}</span>}
        </span>
      </div>
      {shrink.litres < 0 && <p class="warning">{t('milk.balance.negative')}</p>}
      {canRecord && (
        <button type="button" class="primary" disabled={busy || !valid} onClick={() => void save()}>{t('milk.balance.save')}</button>
      )}
      <Note note={note} />
    </Card>
  );
}
