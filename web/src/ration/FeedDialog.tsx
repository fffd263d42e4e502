import { useState } from 'preact/hooks';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { ErrorText, TextField } from '../ui/Field';
import { messageOf } from '../api/client';
import { deleteFeed, saveCustomFeed, saveFeed, savePrice, VALUE_KEYS, type Feed, type FeedRow, type RationData } from './rationApi';
import { changedValues, kgPerUnit, round2 } from './rules';

type Unit = 'kg' | 'maund' | 'bag';

function num(text: string): number | null {
  const v = Number(text.replace(',', '.'));
  return text.trim() === '' || !Number.isFinite(v) ? null : v;
}

// One feed's price, dry matter test and lab values.
export function FeedDialog(props: { feed: Feed; row?: FeedRow; table?: Feed; data: RationData; onClose: () => void; onSaved: () => void }) {
  const { feed: f, row, table, data } = props;
  const custom = !!row?.custom;
  const money = data.can.money && (data.can.price ?? data.can.manage);
  const manage = data.can.manage;
  const [unit, setUnit] = useState<Unit>(row?.price_unit ?? 'kg');
  const [bagKg, setBagKg] = useState(String(row?.price_unit === 'bag' ? row.unit_kg : 50));
  const [price, setPrice] = useState(row && row.price_per_kg !== null ? String(round2(row.price_per_kg * (row.unit_kg || 1))) : '');
  const [dm, setDm] = useState(String(f.dm));
  const [showLab, setShowLab] = useState(false);
  const [lab, setLab] = useState<Record<string, string>>(Object.fromEntries(VALUE_KEYS.map((k) => [k, String(f[k])])));
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [asking, setAsking] = useState(false);
  const hidden = !!row?.hidden;
  const typed = num(price);
  const perKg = typed !== null && typed > 0 ? typed / kgPerUnit(unit, num(bagKg) ?? 50) : null;
  const base = custom ? row!.custom! : (table ?? f);

  const run = async (work: () => Promise<unknown>) => {
    setBusy(true);
    setError(null);
    try {
      await work();
      props.onSaved();
    } catch (e) {
      setError(messageOf(e, t('ration.saveFailed')));
    } finally {
      setBusy(false);
    }
  };

  const save = () =>
    run(async () => {
      const date = farmToday();
      if (money) {
        await savePrice({ feed_key: f.key, price: typed && typed > 0 ? typed : null, price_unit: unit,
          unit_kg: unit === 'bag' ? (num(bagKg) ?? 50) : undefined, date });
      }
      if (!manage) return;
      const typedDm = num(dm) ?? f.dm;
      const values = Object.fromEntries(VALUE_KEYS.map((k) => [k, num(lab[k] ?? '') ?? f[k]]));
      if (custom) {
        const { key: _key, ...rest } = { ...row!.custom!, ...values, dm: typedDm, price: null };
        await saveCustomFeed(f.key, rest);
      } else {
        await saveFeed({ feed_key: f.key, dm: typedDm !== base.dm ? typedDm : null, overrides: changedValues(base, values), date });
      }
    });

  return (
    <Dialog title={f.local ? `${f.name} (${f.local})` : f.name} onClose={props.onClose}>
      <p class="muted">
        {t(`feeds.kinds.${f.kind}`)} · {t('feeds.valuesFrom', { src: custom ? t('feeds.theFarm') : f.src })}
        {f.est && f.est.length > 0 && t('feeds.estimated', { keys: f.est.join(' ') })}
      </p>
      {money && (
        <fieldset>
          <SelectField label={t('feeds.boughtBy')} name="unit" value={unit} onValue={(v) => setUnit(v as Unit)}
            options={[['kg', 'kg'], ['maund', t('feeds.maund')], ['bag', t('feeds.bag')]]} />
          <TextField label={t('feeds.pricePer', { unit: t(`feeds.unit.${unit}`) })} inputMode="decimal" value={price} onValue={setPrice} />
          {unit === 'bag' && <TextField label={t('feeds.bagKg')} inputMode="decimal" value={bagKg} onValue={setBagKg} />}
          <p class="muted">
            {perKg !== null
              ? t('feeds.thatIs', { x: perKg.toFixed(2) })
              : table?.price != null && !custom
                ? t('feeds.guideText', { n: table.price, note: table.priceNote ?? '' })
                : t('feeds.noPriceYet')}
          </p>
        </fieldset>
      )}
      {manage && (
        <fieldset>
          <TextField label={t('feeds.dmLabel')} inputMode="decimal" value={dm} onValue={setDm}
            hint={t('feeds.dmHint') + (num(dm) !== base.dm ? t('feeds.tableValue', { x: base.dm }) : '')} />
          <button type="button" aria-expanded={showLab} onClick={() => setShowLab(!showLab)}>
            {showLab ? t('feeds.hideLab') : t('feeds.showLab')}
          </button>
          {showLab && (
            <div class="lab-values">
              {VALUE_KEYS.map((k) => (
                <TextField key={k} label={t(`feeds.value.${k}`)} inputMode="decimal" value={lab[k] ?? ''}
                  onValue={(v) => setLab({ ...lab, [k]: v })}
                  hint={num(lab[k] ?? '') !== base[k] ? t('feeds.table', { x: base[k] }) : undefined} />
              ))}
              <p class="muted">{t('feeds.labNote')}</p>
            </div>
          )}
        </fieldset>
      )}
      {f.limit && (
        <p>
          {t('feeds.limit')}
          {f.limit.kgDay !== undefined ? t('feeds.limitKg', { n: f.limit.kgDay }) : t('feeds.limitPct', { n: f.limit.pctDm ?? 0 })}
          . {f.limit.why}
        </p>
      )}
      {f.warn && <p class="muted">{f.warn}</p>}
      <ErrorText text={error} />
      <div class="actions">
        {manage && custom && <button type="button" class="danger" onClick={() => setAsking(true)}>{t('feeds.delete')}</button>}
        {manage && !custom && (
          <button type="button" disabled={busy} onClick={() => run(() => saveFeed({ feed_key: f.key, hidden: !hidden, date: farmToday() }))}>
            {hidden ? t('feeds.show') : t('feeds.hide')}
          </button>
        )}
        <button type="button" onClick={props.onClose}>{t('ration.cancel')}</button>
        <button type="button" class="primary" disabled={busy} onClick={save}>{t('ration.save')}</button>
      </div>
      {asking && (
        <Dialog title={t('feeds.deleteAsk')} role="alertdialog" onClose={() => setAsking(false)}>
          <p>{f.name}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(false)}>{t('ration.cancel')}</button>
            <button type="button" class="danger" disabled={busy} onClick={() => { setAsking(false); run(() => deleteFeed(f.key)); }}>
              {t('feeds.delete')}
            </button>
          </div>
        </Dialog>
      )}
    </Dialog>
  );
}
