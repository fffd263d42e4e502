import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { SelectField } from '../ui/Select';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { useLoad } from '../ui/useLoad';
import { CropTabs, PrintButton } from './CropTabs';
import { getCompare, getCosting, getPlan, type CostingRow, type CropInfo, type Season } from './cropsApi';
import { categoryText, cropName, unitText } from './format';
import { changeText, grouped, rupees } from './rules';
import './crops.css';

function money(n: number | null): string {
  return n === null ? '—' : rupees(n);
}

function Change({ change }: { change: number | null }) {
  return <td class={change === null ? '' : change > 0 ? 'up' : change < 0 ? 'down' : ''}>{changeText(change)}</td>;
}

function CompareCard({ seasons, catalogue }: { seasons: Season[]; catalogue: CropInfo[] }) {
  const crops = [...new Set(seasons.map((s) => s.crop))];
  const [crop, setCrop] = useState(crops[0] ?? '');
  const [a, setA] = useState('');
  const [b, setB] = useState('');
  const [items, setItems] = useState(false);
  const { loaded } = useLoad(() => getCompare(crop, a || undefined, b || undefined), t('crops.loadFailed'), [crop, a, b]);
  const chooseCrop = (c: string) => {
    setCrop(c);
    setA('');
    setB('');
  };
  const r = loaded.state === 'loaded' ? loaded.value : null;
  const two = r?.a !== null && r?.a !== undefined;
  return (
    <Card title={t('crops.compare.title')} description={t('crops.compare.hint')} class="wide">
      <div class="inline-form no-print">
        <SelectField label={t('crops.compare.crop')} name="compare-crop" value={crop} onValue={chooseCrop}
          options={crops.map((c) => [c, cropName(catalogue, c)])} />
        {r && r.seasons.length >= 2 && (
          <>
            <SelectField label={t('crops.compare.earlier')} name="compare-a" value={a || r.a || ''} onValue={setA} options={r.seasons.map((s) => [s, s])} />
            <span>{t('crops.compare.against')}</span>
            <SelectField label={t('crops.compare.later')} name="compare-b" value={b || r.b || ''} onValue={setB} options={r.seasons.map((s) => [s, s])} />
          </>
        )}
      </div>
      {loaded.state === 'loading' && <p class="muted">{t('crops.loading')}</p>}
      {loaded.state === 'failed' && <p class="error" role="alert">{loaded.message}</p>}
      {r && !r.result && <p class="muted">{t('crops.compare.none')}</p>}
      {r && r.result && (
        <>
          {!two && <p class="muted">{t('crops.compare.one', { crop: cropName(catalogue, crop), season: r.b ?? '' })}</p>}
          <table class="crop-table">
            <caption>{t('crops.compare.perAcre')}</caption>
            <thead>
              <tr>
                <th scope="col" />
                {two && <><th scope="col">{r.a}</th><th scope="col">{t('crops.compare.share')}</th></>}
                <th scope="col">{r.b}</th><th scope="col">{t('crops.compare.share')}</th>
                {two && <th scope="col">{t('crops.compare.change')}</th>}
              </tr>
            </thead>
            <tbody>
              {r.result.categories.map((c) => (
                <tr key={c.category}>
                  <th scope="row">{categoryText(c.category)}</th>
                  {two && <><td>{rupees(c.a)}</td><td>{grouped(c.aShare)}%</td></>}
                  <td>{rupees(c.b)}</td><td>{grouped(c.bShare)}%</td>
                  {two && <Change change={c.change} />}
                </tr>
              ))}
              <tr class="total">
                <th scope="row">{t('crops.compare.total')}</th>
                {two && <><td>{rupees(r.result.totals.a)}</td><td /></>}
                <td>{rupees(r.result.totals.b)}</td><td />
                {two && <Change change={r.result.totals.change} />}
              </tr>
              <tr>
                <th scope="row">{t('crops.compare.yield')}</th>
                {two && <><td>{r.result.totals.yieldA === null ? '—' : grouped(r.result.totals.yieldA)}</td><td /></>}
                <td>{r.result.totals.yieldB === null ? '—' : grouped(r.result.totals.yieldB)}</td><td />{two && <td />}
              </tr>
              <tr>
                <th scope="row">{t('crops.compare.perTonne')}</th>
                {two && <><td>{money(r.result.totals.perTonneA)}</td><td /></>}
                <td>{money(r.result.totals.perTonneB)}</td><td />{two && <td />}
              </tr>
            </tbody>
          </table>
          <button type="button" class="link-button no-print" onClick={() => setItems(!items)}>
            {items ? t('crops.compare.hideItems') : t('crops.compare.showItems')}
          </button>
          {items && (
            <table class="crop-table">
              <thead>
                <tr>
                  <th scope="col">{t('crops.compare.item')}</th><th scope="col">{t('crops.compare.unit')}</th>
                  {two && <><th scope="col">{t('crops.compare.qty', { season: r.a ?? '' })}</th><th scope="col">{t('crops.compare.rate')}</th><th scope="col">{t('crops.compare.rsAcre')}</th></>}
                  <th scope="col">{t('crops.compare.qty', { season: r.b ?? '' })}</th><th scope="col">{t('crops.compare.rate')}</th><th scope="col">{t('crops.compare.rsAcre')}</th>
                  {two && <th scope="col">{t('crops.compare.oldAtNew')}</th>}
                </tr>
              </thead>
              <tbody>
                {r.result.items.map((i) => (
                  <tr key={`${i.category}-${i.item}-${i.unit}`}>
                    <th scope="row">{i.item}<br /><span class="muted">{categoryText(i.category)}</span></th>
                    <td>{i.unit ? unitText(i.unit) : t('crops.cost.lump')}</td>
                    {two && <><td>{i.a?.qtyPerAcre?.toFixed(2) ?? '—'}</td><td>{money(i.a?.rate ?? null)}</td><td>{i.a ? rupees(i.a.perAcre) : '—'}</td></>}
                    <td>{i.b?.qtyPerAcre?.toFixed(2) ?? '—'}</td><td>{money(i.b?.rate ?? null)}</td><td>{i.b ? rupees(i.b.perAcre) : '—'}</td>
                    {two && <td>{money(i.aQtyAtBRate)}</td>}
                  </tr>
                ))}
              </tbody>
            </table>
          )}
        </>
      )}
    </Card>
  );
}

function EveryCrop({ rows, catalogue, seasons, season, onSeason }: {
  rows: CostingRow[]; catalogue: CropInfo[]; seasons: Season[]; season: string; onSeason: (s: string) => void;
}) {
  const labels = [...new Set(seasons.map((s) => s.season_label))];
  const byCrop = new Map<string, { acres: number; cost: number; tonnes: number }>();
  for (const r of rows) {
    const x = byCrop.get(r.crop) ?? { acres: 0, cost: 0, tonnes: 0 };
    byCrop.set(r.crop, { acres: x.acres + r.acres, cost: x.cost + r.cost, tonnes: x.tonnes + r.tonnes });
  }
  return (
    <Card title={t('crops.every.title')} description={t('crops.every.hint')} class="wide">
      <SelectField label={t('crops.every.season')} name="costing-season" value={season} onValue={onSeason}
        options={[['', t('crops.every.all')], ...labels.map((l): [string, string] => [l, l])]} />
      {byCrop.size >= 2 && (
        <ul class="crop-tiles">
          {[...byCrop].map(([crop, x]) => (
            <li key={crop}>
              <strong>{cropName(catalogue, crop)}</strong>
              <span>
                {t('crops.every.tile', { acres: grouped(x.acres, 2), rate: rupees(x.acres > 0 ? x.cost / x.acres : 0) })}
                {x.tonnes > 0 && t('crops.every.tileCut', { t: grouped(x.acres > 0 ? x.tonnes / x.acres : 0), rate: rupees(x.cost / x.tonnes) })}
              </span>
            </li>
          ))}
        </ul>
      )}
      <div class="table-scroll">
        <table class="crop-table" aria-label={t('crops.every.title')}>
          <thead>
            <tr>
              {['crop', 'field', 'season', 'acres', 'cash', 'perAcre', 'cut', 'tPerAcre', 'perTonne', 'perMaund', 'fullPerTonne'].map((k) => (
                <th key={k} scope="col">{t(`crops.every.${k}`)}</th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((r) => (
              <tr key={r.sowing_id}>
                <th scope="row">
                  <a href={hrefOf(`/crops/${r.sowing_id}`)}>{cropName(catalogue, r.crop)}</a>
                  {r.status === 'active' && <><br /><span class="muted">{t('crops.every.inField')}</span></>}
                  {r.status === 'abandoned' && <><br /><span class="error">{t('crops.every.failed')}</span></>}
                </th>
                <td>{r.field_name}</td><td>{r.season_label}</td><td>{grouped(r.acres, 2)}</td>
                <td>{rupees(r.cost)}</td><td>{rupees(r.perAcre)}</td><td>{grouped(r.tonnes)}</td>
                <td>{r.acres > 0 ? grouped(r.tonnes / r.acres) : '—'}</td>
                <td>{money(r.perTonne)}</td><td>{money(r.perMaund)}</td>
                <td>{r.fullCost === r.cost ? '—' : money(r.fullPerTonne)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </Card>
  );
}

export function Costing() {
  const today = farmToday();
  const [season, setSeason] = useState('');
  const { loaded } = useLoad(() => Promise.all([getCosting(today, season || undefined), getPlan()]), t('crops.loadFailed'), [season]);
  const header = <PageHeader title={t('crops.tabs.costs')} description={t('crops.costing.description')} actions={<PrintButton />} />;
  if (loaded.state === 'loading') return <div class="page">{header}<Loading /></div>;
  if (loaded.state === 'failed') return <div class="page">{header}<p class="error card" role="alert">{loaded.message}</p></div>;
  const [costing, plan] = loaded.value;
  return (
    <div class="page crops">
      {header}
      <CropTabs current="/crops/costs" money={plan.can.money} />
      {costing.seasons.length === 0 ? (
        <Card title={t('crops.costing.none')}>
          <p class="muted">{t('crops.costing.noneHint')}</p>
          <a href={hrefOf('/crops')}>{t('crops.costing.toPlan')}</a>
        </Card>
      ) : (
        <div class="cards">
          <CompareCard seasons={costing.seasons} catalogue={plan.catalogue} />
          <EveryCrop rows={costing.sowings} catalogue={plan.catalogue} seasons={costing.seasons} season={season} onSeason={setSeason} />
        </div>
      )}
    </div>
  );
}
