import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { formatDay } from '../ui/dates';
import { Card, PageHeader } from '../shell/Page';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { SectionNotReady, useSectionLoad } from '../ui/SectionScreen';
import { RecordDialog, feedLabel, type Opened } from './RecordDialog';
import { signedKg, signedRs, tiles, tonnes, typed } from './rules';
import { getStore, undoMove, type Move, type Store } from './storeApi';
import './feedStore.css';

function dateText(date: string): string {
  return formatDay(date);
}

export function kindText(m: Move): string {
  const label = t(`store.kind.${m.kind}`);
  return m.reverses_move_id ? t('store.records.undoOf', { kind: label.toLowerCase() }) : label;
}

function typedText(m: Move): string | null {
  const q = typed(m);
  if (!q) return null;
  if (q.unit === 'bag')
    return t('store.records.typedBags', { q: q.q, bags: t(q.q === 1 ? 'store.bag' : 'store.bags'), w: q.bagKg ?? '' });
  return `${q.q} ${t(`store.unitWord.${q.unit}`)}`;
}

function StockCard({ store, open }: { store: Store; open: (o: Opened) => void }) {
  const rows = store.stock.filter((s) => s.kg !== 0);
  const name = (key: string) => feedLabel(store.feeds, key);
  return (
    <Card title={t('store.stock.title')}>
      {rows.length === 0 ? (
        <div class="empty">
          <p><strong>{t('store.stock.empty')}</strong></p>
          <p class="muted">{t(store.can.book ? 'store.stock.emptyBook' : 'store.stock.emptyPlain')}</p>
        </div>
      ) : (
        <table class="store-table">
          <thead>
            <tr>
              <th scope="col">{t('store.col.feed')}</th>
              <th scope="col" class="num">{t('store.col.inStore')}</th>
              {store.can.money && <th scope="col" class="num">{t('store.col.worth')}</th>}
              {store.can.money && <th scope="col" class="num">{t('store.col.perKg')}</th>}
              <th scope="col"><span class="visually-hidden">{t('store.col.actions')}</span></th>
            </tr>
          </thead>
          <tbody>
            {rows.map((s) => (
              <tr key={s.feed_key}>
                <td>{name(s.feed_key)}</td>
                <td class={`num ${s.kg < 0 ? 'short' : ''}`}>
                  {s.kg.toFixed(2)} {s.kg < 0 && <span class="tag short-tag">{t('store.shortBadge')}</span>}
                </td>
                {store.can.money && <td class="num">{(s.value ?? 0).toFixed(2)}</td>}
                {store.can.money && <td class="num">{s.average === null ? '—' : s.average.toFixed(2)}</td>}
                <td class="row-actions">
                  {store.can.work && (
                    <button type="button" onClick={() => open({ action: 'feed_out', feed: s.feed_key })}>{t('store.action.feed_out')}</button>
                  )}
                  {store.can.manage && (
                    <button type="button" onClick={() => open({ action: 'count', feed: s.feed_key })}>{t('store.stock.count')}</button>
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {rows.some((s) => s.kg < 0) && <p class="muted store-short-note">{t('store.stock.shortNote')}</p>}
    </Card>
  );
}

function RecordsCard({ store, onUndo }: { store: Store; onUndo: (m: Move) => void }) {
  const name = (key: string) => feedLabel(store.feeds, key);
  return (
    <Card title={t('store.records.title')}>
      {store.moves.length === 0 ? (
        <div class="empty">
          <p><strong>{t('store.records.empty')}</strong></p>
          <p class="muted">{t('store.records.emptyHint')}</p>
        </div>
      ) : (
        <table class="store-table">
          <thead>
            <tr>
              <th scope="col">{t('store.col.date')}</th>
              <th scope="col">{t('store.col.feed')}</th>
              <th scope="col">{t('store.col.record')}</th>
              <th scope="col" class="num">{t('store.col.kg')}</th>
              {store.can.money && <th scope="col" class="num">{t('store.col.rs')}</th>}
              <th scope="col">{t('store.col.note')}</th>
              {store.can.manage && <th scope="col"><span class="visually-hidden">{t('store.col.undo')}</span></th>}
            </tr>
          </thead>
          <tbody>
            {store.moves.map((m) => {
              const grey = m.undone || m.reverses_move_id !== null;
              const under = typedText(m);
              return (
                <tr key={m.id} class={grey ? 'undone' : ''}>
                  <td>{dateText(m.move_date)}</td>
                  <td>{name(m.feed_key)}</td>
                  <td>
                    {kindText(m)} {m.undone && <span class="tag">{t('store.records.undone')}</span>}
                  </td>
                  <td class="num">
                    {signedKg(m.kg)}
                    {under && <div class="muted small">{under}</div>}
                  </td>
                  {store.can.money && <td class="num">{signedRs(m.amount)}</td>}
                  <td>{[m.group_label, m.note].filter((x) => x).join(' · ')}</td>
                  {store.can.manage && (
                    <td>
                      {!grey && (
                        <button type="button" class="link-button" onClick={() => onUndo(m)}>{t('store.col.undo')}</button>
                      )}
                    </td>
                  )}
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
    </Card>
  );
}

function UndoDialog({ move, store, onClose, onDone }: { move: Move; store: Store; onClose: () => void; onDone: (text: string) => void }) {
  return (
    <ConfirmDialog title={t('store.undo.title')} cancel={t('store.cancel')} confirm={t('store.undo.confirm')} failed={t('store.undo.failed')}
      act={() => undoMove(move.id).then(() => onDone(t('store.undo.done')))} onClose={onClose}>
      <p>
        {t('store.undo.text', { kind: kindText(move), feed: feedLabel(store.feeds, move.feed_key), kg: `${Math.abs(move.kg).toFixed(2)} kg` })}
      </p>
    </ConfirmDialog>
  );
}

export function FeedStore() {
  const { loaded: state, reload } = useSectionLoad(getStore, t('store.noServer'));
  const [opened, setOpened] = useState<Opened | null>(null);
  const [undoing, setUndoing] = useState<Move | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const store = state.state === 'loaded' ? state.value : null;
  const can = store?.can;
  const header = (
    <PageHeader
      title={t('nav.feedStore')}
      description={state.state === 'loaded' ? t('store.description') : undefined}
      actions={
        can && (
          <>
            {can.book && <button type="button" class="primary" onClick={() => setOpened({ action: 'purchase' })}>{t('store.action.purchase')}</button>}
            {can.work && <button type="button" onClick={() => setOpened({ action: 'feed_out' })}>{t('store.action.feed_out')}</button>}
            {can.work && <button type="button" onClick={() => setOpened({ action: 'own_crop' })}>{t('store.action.received')}</button>}
            {can.work && <button type="button" onClick={() => setOpened({ action: 'loss' })}>{t('store.action.loss')}</button>}
            {can.manage && <button type="button" onClick={() => setOpened({ action: 'count' })}>{t('store.action.count')}</button>}
          </>
        )
      }
    />
  );
  if (state.state !== 'loaded') return <SectionNotReady loaded={state} header={header} texts="store" onRetry={reload} />;
  const s = state.value;
  const tile = tiles(s.stock, s.can.money);
  const done = (text: string) => {
    setOpened(null);
    setUndoing(null);
    setNote(text);
    reload();
  };
  return (
    <div class="page feed-store">
      {header}
      {note && <p class="success" role="status">{note}</p>}
      <div class="store-tiles">
        <section class="card store-tile">
          <h2 class="card-title">{t('store.tile.feeds')}</h2>
          <p class="tile-value">{tile.feeds}</p>
          <p class="muted">{t('store.tile.feedsHint')}</p>
        </section>
        <section class="card store-tile">
          <h2 class="card-title">{t('store.tile.inStore')}</h2>
          <p class="tile-value">{t('store.tile.tonnes', { x: tonnes(tile.kg) })}</p>
          <p class="muted">{t('store.tile.kg', { kg: tile.kg.toFixed(2) })}</p>
        </section>
        {tile.worth !== null && (
          <section class="card store-tile">
            <h2 class="card-title">{t('store.tile.worth')}</h2>
            <p class="tile-value">Rs {Math.round(tile.worth).toLocaleString('en-PK')}</p>
            <p class="muted">{t('store.tile.worthHint')}</p>
          </section>
        )}
        <section class="card store-tile">
          <h2 class="card-title">{t('store.tile.short')}</h2>
          <p class={`tile-value ${tile.short > 0 ? 'short' : ''}`}>{tile.short}</p>
          <p class="muted">{t(tile.short > 0 ? 'store.tile.shortHint' : 'store.tile.none')}</p>
        </section>
      </div>
      <StockCard store={s} open={setOpened} />
      <RecordsCard store={s} onUndo={setUndoing} />
      {opened && <RecordDialog opened={opened} store={s} onClose={() => setOpened(null)} onDone={done} />}
      {undoing && <UndoDialog move={undoing} store={s} onClose={() => setUndoing(null)} onDone={done} />}
    </div>
  );
}
