import { useEffect, useState } from 'preact/hooks';
import { Dialog } from '../ui/Dialog';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader, Tag } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { Note } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { useSend } from '../ui/useSend';
import { deleteRation, evaluateRation, loadRations, setInUse, type Evaluation, type Ration, type RationData } from './rationApi';
import { RationTabs } from './RationTabs';
import { one, rupees, STARTERS } from './rules';
import './ration.css';

export function stageSpecies(r: Pick<Ration, 'grp'>): string {
  return t(`ration.stageSpecies.${r.grp.cls}.${r.grp.species}`);
}

// The farm's rations as cards, in use first, and the starting points.
export function Rations() {
  const { loaded, reload } = useLoad(loadRations, t('ration.loadFailed'));
  const header = (data?: RationData) => (
    <PageHeader
      title={t('ration.title')}
      description={data?.can.manage ? t('ration.descManage') : t('ration.descView')}
      actions={data?.can.manage && <a class="button primary" href={hrefOf('/ration/new')}>{t('ration.new')}</a>}
    />
  );
  if (loaded.state === 'loading') return <div class="page ration">{header()}<Loading /></div>;
  if (loaded.state === 'failed') return <div class="page ration">{header()}<p class="error" role="alert">{loaded.message}</p></div>;
  const data = loaded.value;
  return (
    <div class="page ration">
      {header(data)}
      {data.can.money && <RationTabs current="rations" />}
      {data.rations.length === 0 ? (
        <Card title={data.can.manage ? t('ration.none') : t('ration.noneInUse')}
          description={data.can.manage ? t('ration.noneHint') : t('ration.noneInUseHint')} />
      ) : (
        <div class="cards ration-cards">
          {data.rations.map((r) => <RationCard key={r.id} ration={r} data={data} onChanged={reload} />)}
        </div>
      )}
      {data.can.manage && (
        <Card title={t('ration.starters')} description={t('ration.startersHint')}>
          <ul class="starter-list">
            {STARTERS.map((s, i) => (
              <li key={s.name}>
                <a href={hrefOf(`/ration/new?starter=${i}`)}>{t(`ration.starter.${i}`)}</a>{' '}
                <span class="muted">{t('ration.feedsCount', { n: s.lines.length })}</span>
              </li>
            ))}
          </ul>
        </Card>
      )}
    </div>
  );
}

function RationCard({ ration: r, data, onChanged }: { ration: Ration; data: RationData; onChanged: () => void }) {
  const [ev, setEv] = useState<Evaluation | null>(null);
  const [asking, setAsking] = useState(false);
  const { busy, note, send } = useSend(onChanged);
  useEffect(() => {
    evaluateRation(r.grp, r.lines).then(setEv, () => setEv(null));
  }, [r.id, r.updated_at]);
  const bar = (key: string) => ev?.bars.find((b) => b.key === key);
  const milking = r.grp.cls === 'milking';
  return (
    <Card class="ration-card">
      <h2 class="card-title">{r.name}</h2>
      <p class="muted">
        {stageSpecies(r)} · {t('ration.head', { n: r.grp.head })}
        {milking && ` · ${t('ration.litres', { n: r.grp.milk })}`}
      </p>
      {r.in_use && <Tag>{t('ration.inUse')}</Tag>}
      {ev && (
        <dl class="ration-figures">
          {(['energy', 'protein'] as const).map((k) => {
            const b = bar(k);
            return b ? (
              <div key={k}>
                <dt>{t(`ration.bar.${k}`)}</dt>
                <dd>{Math.round(b.pct)}% · {t(`ration.state.${b.state}`)}</dd>
              </div>
            ) : null;
          })}
          {data.can.money && (
            <div>
              <dt>{t('ration.perHead')}</dt>
              <dd>{rupees(ev.money.cost)}{ev.money.complete ? '' : ' +'}</dd>
            </div>
          )}
          {data.can.money && milking && ev.money.perLitre !== null && (
            <div>
              <dt>{t('ration.perLitre')}</dt>
              <dd>Rs {one(ev.money.perLitre)}</dd>
            </div>
          )}
        </dl>
      )}
      <div class="actions">
        <a class="button" href={hrefOf(`/ration/${r.id}`)}>{data.can.manage ? t('ration.open') : t('ration.sheet.title')}</a>
        {data.can.manage && (
          <>
            <button type="button" disabled={busy} onClick={() => send(() => setInUse(r.id, !r.in_use).then(() => ''), t('ration.saveFailed'))}>
              {r.in_use ? t('ration.stopUsing') : t('ration.markInUse')}
            </button>
            <a class="button" href={hrefOf(`/ration/new?copy=${r.id}`)}>{t('ration.copy')}</a>
            <button type="button" class="danger" onClick={() => setAsking(true)}>{t('ration.delete')}</button>
          </>
        )}
      </div>
      {note && !note.ok && <Note note={note} />}
      {asking && (
        <Dialog title={t('ration.deleteAsk')} role="alertdialog" onClose={() => setAsking(false)}>
          <p>{r.name}</p>
          <div class="actions">
            <button type="button" onClick={() => setAsking(false)}>{t('ration.cancel')}</button>
            <button type="button" class="danger" disabled={busy}
              onClick={() => send(() => deleteRation(r.id).then(() => ''), t('ration.saveFailed')).then(() => setAsking(false))}>
              {t('ration.delete')}
            </button>
          </div>
        </Dialog>
      )}
    </Card>
  );
}
