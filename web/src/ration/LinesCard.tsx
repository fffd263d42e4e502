import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { today as farmToday } from '../ui/today';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { ErrorText } from '../ui/Field';
import { NumberField } from './GroupCard';
import { KINDS, savePrice, type Evaluation, type Feed, type FeedRow, type Line } from './rationApi';
import { isHidden, kgStep, one, rupees } from './rules';

// What each head gets a day, as weighed, with its dry matter and cost.
export function LinesCard(props: {
  lines: Line[];
  feeds: Feed[];
  rows: FeedRow[];
  ev: Evaluation | null;
  money: boolean;
  readOnly: boolean;
  canPrice?: boolean;
  onLines: (lines: Line[]) => void;
  onPriced: () => void;
}) {
  const { lines, feeds, ev, money } = props;
  const [prices, setPrices] = useState<Record<string, string>>({});
  const [error, setError] = useState<string | null>(null);
  const byKey = new Map(feeds.map((f) => [f.key, f]));
  const totalDm = lines.reduce((s, l) => s + l.kg * (byKey.get(l.feed)?.dm ?? 0) / 100, 0);
  const setKg = (i: number, kg: number) => props.onLines(lines.map((l, j) => (j === i ? { ...l, kg } : l)));
  const addable = feeds.filter((f) => !lines.some((l) => l.feed === f.key) && !isHidden(props.rows, f.key));
  const unpriced = lines.map((l) => byKey.get(l.feed)).filter((f): f is Feed => !!f && f.price === null);
  const cost = (l: Line, f: Feed) => (f.price === null ? null : l.kg * f.price / (1 - f.shrink / 100));
  const priceSave = async (f: Feed) => {
    const v = Number((prices[f.key] ?? '').replace(',', '.'));
    if (!Number.isFinite(v) || v < 0) return;
    setError(null);
    try {
      await savePrice({ feed_key: f.key, price: v > 0 ? v : null, price_unit: 'kg', date: farmToday() });
      props.onPriced();
    } catch (e) {
      setError(messageOf(e, t('ration.saveFailed')));
    }
  };
  return (
    <Card title={t('ration.lines.title')} description={t('ration.lines.desc')} class="lines-card">
      <div class="table-wrap">
        <table class="lines-table">
          <thead>
            <tr>
              <th>{t('ration.lines.feed')}</th><th>{t('ration.lines.kg')}</th><th>{t('ration.lines.kgDm')}</th>
              {money && <th>{t('ration.lines.rsKg')}</th>}
              {money && <th>{t('ration.lines.rsDay')}</th>}
              {!props.readOnly && <th><span class="visually-hidden">{t('ration.lines.remove')}</span></th>}
            </tr>
          </thead>
          <tbody>
            {lines.map((l, i) => {
              const f = byKey.get(l.feed);
              if (!f) return null;
              const dmKg = (l.kg * f.dm) / 100;
              const c = cost(l, f);
              return (
                <tr key={l.feed}>
                  <td>{f.name}{f.local && <span class="muted"> ({f.local})</span>}<div class="muted small">{t('ration.lines.dmPct', { pct: one(f.dm) })}</div></td>
                  <td>
                    {props.readOnly ? one(l.kg) : (
                      <NumberField label={`${t('ration.lines.kg')}: ${f.name}`} value={l.kg} min={0} max={200} step={kgStep(f)} onValue={(kg) => setKg(i, kg)} />
                    )}
                  </td>
                  <td>{dmKg.toFixed(2)}<div class="muted small">{totalDm > 0 ? Math.round((dmKg / totalDm) * 100) : 0}%</div></td>
                  {money && (
                    <td>
                      {props.canPrice && !props.readOnly ? (
                        <div class="price-cell">
                          <input aria-label={`${t('ration.lines.rsKg')}: ${f.name}`} inputMode="decimal" size={6}
                            value={prices[f.key] ?? (f.price ?? '')} onInput={(e) => setPrices({ ...prices, [f.key]: e.currentTarget.value })} />
                          {prices[f.key] !== undefined && <button type="button" onClick={() => priceSave(f)}>{t('ration.lines.savePrice')}</button>}
                          {f.priceNote && prices[f.key] === undefined && <div class="muted small">{t('feeds.guide')}</div>}
                        </div>
                      ) : f.price ?? '—'}
                    </td>
                  )}
                  {money && <td>{c === null ? '—' : rupees(c)}</td>}
                  {!props.readOnly && (
                    <td><button type="button" aria-label={`${t('ration.lines.remove')}: ${f.name}`} onClick={() => props.onLines(lines.filter((_, j) => j !== i))}>×</button></td>
                  )}
                </tr>
              );
            })}
          </tbody>
          <tfoot>
            <tr>
              <th>{t('ration.lines.total')}</th>
              <td>{one(lines.reduce((s, l) => s + l.kg, 0))}</td>
              <td>{totalDm.toFixed(2)}{ev && <div class="muted small">{t('ration.lines.dmPct', { pct: one(ev.totals.dmPct) })}</div>}</td>
              {money && <td />}
              {money && <td>{ev ? rupees(ev.money.cost) : ''}</td>}
              {!props.readOnly && <td />}
            </tr>
          </tfoot>
        </table>
      </div>
      {!props.readOnly && (
        <div class="field">
          <label class="field-label" for="add-feed">{t('ration.lines.add')}</label>
          <select id="add-feed" value="" onChange={(e) => {
            const key = e.currentTarget.value;
            if (key) props.onLines([...lines, { feed: key, kg: 0 }]);
          }}>
            <option value="">—</option>
            {KINDS.map((k) => {
              const of = addable.filter((f) => f.kind === k);
              return of.length === 0 ? null : (
                <optgroup key={k} label={t(`feeds.kinds.${k}`)}>
                  {of.map((f) => <option key={f.key} value={f.key}>{f.name}</option>)}
                </optgroup>
              );
            })}
          </select>
        </div>
      )}
      {money && unpriced.length > 0 && <p class="muted">{t('ration.lines.noPrice', { names: unpriced.map((f) => f.name).join(', ') })}</p>}
      <ErrorText text={error} />
    </Card>
  );
}
