import { formatDay } from '../ui/dates';
import { useState } from 'preact/hooks';
import { SelectField } from '../ui/Select';
import { t } from '../i18n/locale';
import { Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { TextField } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { AddFeedDialog } from './AddFeedDialog';
import { FeedDialog } from './FeedDialog';
import { KINDS, loadRations, type Feed, type FeedRow, type RationData } from './rationApi';
import { RationTabs } from './RationTabs';
import { costPerKgDm, costPerKgProtein, costPerMcal, isHidden, matchesSearch, mergeFeeds, one, pricePerUnit, rupees, sortFeeds } from './rules';
import './ration.css';

// "Feeds and prices": every feed of the farm's list with its price and what
// a kg of its dry matter, energy and protein costs.
export function FeedsPrices() {
  const { loaded, reload } = useLoad(loadRations, t('ration.loadFailed'));
  const [search, setSearch] = useState('');
  const [kind, setKind] = useState('all');
  const [open, setOpen] = useState<string | null>(null);
  const [adding, setAdding] = useState(false);
  const header = (data?: RationData) => (
    <PageHeader title={t('feeds.title')} description={t('feeds.desc')}
      actions={
        <>
          <a href={hrefOf('/ration')}>{t('feeds.back')}</a>
          {data?.can.manage && <button type="button" class="primary" onClick={() => setAdding(true)}>{t('feeds.add')}</button>}
        </>
      } />
  );
  if (loaded.state === 'loading') return <div class="page ration">{header()}<Loading /></div>;
  if (loaded.state === 'failed') return <div class="page ration">{header()}<p class="error" role="alert">{loaded.message}</p></div>;
  const data = loaded.value;
  const feeds = sortFeeds(mergeFeeds(data.library, data.feeds));
  const shown = feeds.filter((f) => matchesSearch(f, search) && (kind === 'all' || (kind === 'priced' ? f.price !== null : f.kind === kind)));
  const rowOf = (key: string) => data.feeds.find((r) => r.feed_key === key);
  const opened = open ? feeds.find((f) => f.key === open) : undefined;
  return (
    <div class="page ration">
      {header(data)}
      {data.can.money && <RationTabs current="feeds" />}
      <div class="filters">
        <TextField label={t('feeds.search')} type="search" value={search} placeholder="khal, silage, choker" onValue={setSearch} />
        <SelectField label={t('feeds.kind')} name="kind" value={kind} onValue={setKind}
          options={[['all', t('feeds.all')], ['priced', t('feeds.priced')], ...KINDS.map((k): [string, string] => [k, t(`feeds.kinds.${k}`)])]} />
      </div>
      <div class="table-wrap">
        <table class="feeds-table">
          <thead>
            <tr>
              <th>{t('feeds.col.feed')}</th><th>{t('feeds.col.dm')}</th><th>{t('feeds.col.cp')}</th><th>{t('feeds.col.de')}</th>
              <th>{t('feeds.col.price')}</th><th>{t('feeds.col.perDm')}</th><th>{t('feeds.col.perMcal')}</th>
              <th>{t('feeds.col.perCp')}</th><th><span class="visually-hidden">{t('feeds.change')}</span></th>
            </tr>
          </thead>
          <tbody>
            {shown.map((f) => <FeedLine key={f.key} feed={f} row={rowOf(f.key)} hidden={isHidden(data.feeds, f.key)} onOpen={() => setOpen(f.key)} />)}
          </tbody>
        </table>
      </div>
      <p class="muted">{t('feeds.note')}</p>
      {opened && (
        <FeedDialog feed={opened} row={rowOf(opened.key)} table={data.library.find((f) => f.key === opened.key)}
          data={data} onClose={() => setOpen(null)} onSaved={() => { setOpen(null); reload(); }} />
      )}
      {adding && (
        <AddFeedDialog feeds={feeds} onClose={() => setAdding(false)}
          onAdded={(key) => { setAdding(false); reload(); setOpen(key); }} />
      )}
    </div>
  );
}

function FeedLine({ feed: f, row, hidden, onOpen }: { feed: Feed; row?: FeedRow; hidden: boolean; onOpen: () => void }) {
  const perUnit = row ? pricePerUnit(row) : null;
  const labValues = row && Object.keys(row.overrides ?? {}).length > 0;
  const money = (v: number | null) => (v === null ? '—' : rupees(v));
  return (
    <tr class={hidden ? 'faded' : ''}>
      <td>
        <strong>{f.name}</strong>{f.local && <span class="muted"> · {f.local}</span>}
        <div class="muted small">
          {t(`feeds.kinds.${f.kind}`)}
          {row?.custom && t('feeds.byFarm')}
          {labValues && t('feeds.labValues')}
          {hidden && t('feeds.hiddenMark')}
        </div>
      </td>
      <td>{one(f.dm)}%{row?.dm !== null && row?.dm_on && <div class="muted small">{t('feeds.tested', { date: formatDay(row.dm_on, { year: true }) })}</div>}</td>
      <td>{one(f.cp)}%</td>
      <td>{f.de > 0 ? f.de.toFixed(2) : '—'}</td>
      <td>
        {perUnit !== null && row ? (
          <>Rs {perUnit.toLocaleString('en-PK')} / {t(`feeds.unit.${row.price_unit}`)}<div class="muted small">{row.price_on && formatDay(row.price_on, { year: true })}</div></>
        ) : f.price !== null ? (
          <>Rs {f.price.toLocaleString('en-PK')} / {t('feeds.unit.kg')}<div class="muted small">{t('feeds.guide')}</div></>
        ) : (
          <span class="muted">{t('feeds.noPrice')}</span>
        )}
      </td>
      <td>{money(costPerKgDm(f))}</td>
      <td>{costPerMcal(f) === null ? '—' : `Rs ${one(costPerMcal(f)!)}`}</td>
      <td>{money(costPerKgProtein(f))}</td>
      <td><button type="button" onClick={onOpen} aria-label={`${t('feeds.change')}: ${f.name}`}>{t('feeds.change')}</button></td>
    </tr>
  );
}
