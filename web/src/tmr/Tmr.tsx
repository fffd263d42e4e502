import { formatDay } from '../ui/dates';
import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { SectionNotReady, useSectionLoad } from '../ui/SectionScreen';
import { FeedingDialog, GroupDialog, feedName } from './TmrDialogs';
import { getTmr, setGroupActive, undoFeeding, type Feeding, type Group, type Tmr as TmrData } from './tmrApi';
import './tmr.css';

type Open =
  | { kind: 'group'; group?: Group; start?: { name: string; head: number } }
  | { kind: 'fed'; group: Group }
  | { kind: 'undo'; feeding: Feeding };

function dueText(tmr: TmrData, g: Group): string {
  return g.dm_due
    .map((d) => `${feedName(tmr, d.feed_key)} (${d.days === null ? t('tmr.due.never') : t('tmr.due.daysAgo', { n: d.days })})`)
    .join(', ');
}

function GroupCard({ tmr, g, open, putAway }: { tmr: TmrData; g: Group; open: (o: Open) => void; putAway: (g: Group) => void }) {
  const manage = tmr.can.manage;
  const fedToday = g.today.length;
  const latest = g.today[0];
  const fedKg = total(g.today);
  return (
    <section class="card tmr-group">
      <h2 class="card-title">{g.name}</h2>
      <p class="muted">
        {t('tmr.card.head', { n: g.head })}
        {fedToday > 0 && <> · <strong>{t('tmr.card.fedToday')}</strong>{fedToday > 1 ? ` (${fedToday}×)` : ''}</>}
      </p>
      <p>
        {g.ration ? t('tmr.card.ration', { name: g.ration.name }) : t('tmr.card.noRation')}
        {t('tmr.card.extra', { x: g.allowance })}
      </p>
      {!g.batch ? (
        <p class="muted">{t('tmr.card.chooseRation')}{manage ? t('tmr.card.useEdit') : ''}</p>
      ) : g.batch.rows.length === 0 ? (
        <p class="muted">{t('tmr.card.emptyRation')}</p>
      ) : (
        <>
          <h3>{t('tmr.card.batch')}</h3>
          <table class="tmr-table">
            <thead>
              <tr>
                <th scope="col">{t('tmr.col.feed')}</th>
                <th scope="col" class="num">{t('tmr.col.perHead')}</th>
                <th scope="col" class="num">{t('tmr.col.toMix')}</th>
              </tr>
            </thead>
            <tbody>
              {g.batch.rows.map((r) => (
                <tr key={r.feed_key}>
                  <td>{feedName(tmr, r.feed_key)}</td>
                  <td class="num">{r.per_head.toFixed(2)}</td>
                  <td class="num">{r.kg.toFixed(1)}</td>
                </tr>
              ))}
              <tr class="total">
                <td>{t('tmr.col.total')}</td>
                <td />
                <td class="num">{g.batch.total_kg.toFixed(1)}</td>
              </tr>
            </tbody>
          </table>
          {g.batch.dm_pct > 0 && <p class="muted">{t('tmr.card.dm', { dm: g.batch.dm_pct.toFixed(1) })}</p>}
        </>
      )}
      {latest && (
        <p>
          {t('tmr.card.fedTodayKg', { kg: `${fedKg.toFixed(1)} kg` })}
          {latest.intake && t('tmr.card.perAnimal', { x: latest.intake.as_fed.toFixed(1) })}
          {latest.refused_kg !== null && latest.refused_kg > 0 && t('tmr.card.after', { kg: `${latest.refused_kg.toFixed(1)} kg` })}
          .
        </p>
      )}
      {g.dm_due.length > 0 && <p class="warn-text">{t('tmr.card.due', { feeds: dueText(tmr, g) })}</p>}
      {g.note && <p class="muted">{g.note}</p>}
      {manage && (
        <div class="actions">
          <button type="button" class="primary" disabled={!g.batch || g.batch.rows.length === 0} onClick={() => open({ kind: 'fed', group: g })}>
            {t('tmr.card.record')}
          </button>
          <button type="button" onClick={() => open({ kind: 'group', group: g })}>{t('tmr.card.edit')}</button>
          <button type="button" onClick={() => putAway(g)}>{t('tmr.card.putAway')}</button>
        </div>
      )}
    </section>
  );
}

function total(feedings: Feeding[]): number {
  return feedings.reduce((s, f) => s + Math.round(f.total_kg * 100), 0) / 100;
}

function RecentCard({ tmr, open }: { tmr: TmrData; open: (o: Open) => void }) {
  return (
    <Card title={t('tmr.recent.title')}>
      {tmr.recent.length === 0 ? (
        <div class="empty">
          <p><strong>{t('tmr.recent.empty')}</strong></p>
          <p class="muted">{t('tmr.recent.emptyHint')}</p>
        </div>
      ) : (
        <table class="tmr-table">
          <thead>
            <tr>
              <th scope="col">{t('tmr.col.date')}</th>
              <th scope="col">{t('tmr.col.group')}</th>
              <th scope="col">{t('tmr.col.fed')}</th>
              <th scope="col" class="num">{t('tmr.col.kg')}</th>
              <th scope="col" class="num">{t('tmr.col.left')}</th>
              <th scope="col">{t('tmr.col.perAnimal')}</th>
              <th scope="col">{t('tmr.col.note')}</th>
              {tmr.can.manage && <th scope="col"><span class="visually-hidden">{t('tmr.col.undo')}</span></th>}
            </tr>
          </thead>
          <tbody>
            {tmr.recent.map((f) => (
              <tr key={f.id} class={f.undone_at ? 'undone' : ''}>
                <td>{formatDay(f.feed_date)}</td>
                <td>{f.group_name}</td>
                <td>
                  {t(f.as_planned ? 'tmr.recent.asPlanned' : 'tmr.recent.changed')}
                  {f.undone_at && <> <span class="tag">{t('tmr.recent.undone')}</span></>}
                  {!f.undone_at && f.fed.some((l) => l.move_id) && <> <span class="tag">{t('tmr.recent.fromStore')}</span></>}
                </td>
                <td class="num">{f.total_kg.toFixed(1)}</td>
                <td class="num">{f.refused_kg === null ? '' : f.refused_kg.toFixed(1)}</td>
                <td>
                  {f.intake && `${f.intake.as_fed} kg`}
                  {f.intake?.dm != null && <div class="muted small">{t('tmr.recent.dm', { y: f.intake.dm })}</div>}
                </td>
                <td>{f.note ?? ''}</td>
                {tmr.can.manage && (
                  <td>
                    {!f.undone_at && (
                      <button type="button" class="link-button" onClick={() => open({ kind: 'undo', feeding: f })}>{t('tmr.col.undo')}</button>
                    )}
                  </td>
                )}
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </Card>
  );
}

function UndoDialog({ tmr, feeding, onClose, onDone }: { tmr: TmrData; feeding: Feeding; onClose: () => void; onDone: (text: string) => void }) {
  return (
    <ConfirmDialog title={t('tmr.undo.title')} cancel={t('tmr.cancel')} confirm={t('tmr.undo.confirm')} failed={t('tmr.saveFailed')}
      act={() => undoFeeding(feeding.id).then(() => onDone(t('tmr.undo.done')))} onClose={onClose}>
      <p>
        {t('tmr.undo.text', { group: feeding.group_name, date: formatDay(feeding.feed_date), kg: `${feeding.total_kg.toFixed(1)} kg` })}
        {tmr.feed_store ? t('tmr.undo.store') : ''}
        {t('tmr.undo.stays')}
      </p>
    </ConfirmDialog>
  );
}

export function Tmr() {
  const { loaded: state, reload } = useSectionLoad(getTmr, t('tmr.noServer'));
  const [open, setOpen] = useState<Open | null>(null);
  const [note, setNote] = useState<{ ok: boolean; text: string } | null>(null);
  const done = (text: string) => {
    setOpen(null);
    setNote({ ok: true, text });
    reload();
  };
  const tmr = state.state === 'loaded' ? state.value : null;
  const header = (
    <PageHeader
      title={t('nav.tmr')}
      description={tmr ? t('tmr.description') : undefined}
      actions={tmr?.can.manage && <button type="button" class="primary" onClick={() => setOpen({ kind: 'group' })}>{t('tmr.group.new')}</button>}
    />
  );
  if (state.state !== 'loaded') return <SectionNotReady loaded={state} header={header} texts="tmr" onRetry={reload} />;
  const d = state.value;
  const active = d.groups.filter((g) => g.active);
  const away = d.groups.filter((g) => !g.active);
  const setActive = async (g: Group, on: boolean) => {
    try {
      await setGroupActive(g.id, on);
      done(t(on ? 'tmr.away.back' : 'tmr.card.putAwayDone', { name: g.name }));
    } catch (e) {
      setNote({ ok: false, text: messageOf(e, t('tmr.saveFailed')) });
    }
  };
  return (
    <div class="page tmr">
      {header}
      {note && <p class={note.ok ? 'success' : 'error'} role={note.ok ? 'status' : 'alert'}>{note.text}</p>}
      {active.some((g) => g.dm_due.length > 0) && (
        <Card title={t('tmr.due.title')}>
          <ul>
            {active.filter((g) => g.dm_due.length > 0).map((g) => <li key={g.id}>{g.name}: {dueText(d, g)}</li>)}
          </ul>
          <p class="muted">
            {t('tmr.due.hint')}
            <a href={hrefOf('/ration/feeds')}>{t('tmr.due.link')}</a>.
          </p>
        </Card>
      )}
      {d.can.manage && d.suggestions.length > 0 && (
        <Card title={t('tmr.suggest.title')}>
          <div class="actions">
            {d.suggestions.map((s) => (
              <button key={s.name} type="button" onClick={() => setOpen({ kind: 'group', start: s })}>
                {t('tmr.suggest.button', { name: s.name, head: s.head })}
              </button>
            ))}
          </div>
        </Card>
      )}
      {active.length === 0 ? (
        <Card title={t('tmr.empty.title')}>
          <p class="muted">{t(d.can.manage ? 'tmr.empty.manage' : 'tmr.empty.plain')}</p>
        </Card>
      ) : (
        <div class="tmr-groups">
          {active.map((g) => <GroupCard key={g.id} tmr={d} g={g} open={setOpen} putAway={(x) => void setActive(x, false)} />)}
        </div>
      )}
      <RecentCard tmr={d} open={setOpen} />
      {away.length > 0 && (
        <Card title={t('tmr.away.title')}>
          <ul>
            {away.map((g) => (
              <li key={g.id}>
                {t('tmr.away.row', { name: g.name, head: g.head })}{' '}
                {d.can.manage && <button type="button" onClick={() => void setActive(g, true)}>{t('tmr.away.bringBack')}</button>}
              </li>
            ))}
          </ul>
        </Card>
      )}
      {open?.kind === 'group' && <GroupDialog tmr={d} group={open.group} start={open.start} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'fed' && <FeedingDialog tmr={d} group={open.group} onClose={() => setOpen(null)} onDone={done} />}
      {open?.kind === 'undo' && <UndoDialog tmr={d} feeding={open.feeding} onClose={() => setOpen(null)} onDone={done} />}
    </div>
  );
}
