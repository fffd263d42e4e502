import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Dialog } from '../ui/Dialog';
import { t } from '../i18n/locale';
import { ErrorText } from '../ui/Field';
import { suggestRation, type Feed, type FeedRow, type Line, type Suggestion } from './rationApi';
import type { Draft } from './RationEditor';
import { isHidden, one, rupees, sortFeeds } from './rules';

// "Suggest a cheaper ration": the cheapest mix of the farm's priced feeds
// that still meets the group's needs, worked out in the core.
export function SuggestDialog(props: { draft: Draft; feeds: Feed[]; rows: FeedRow[]; onClose: () => void; onUse: (lines: Line[]) => void }) {
  const { draft } = props;
  const [extra, setExtra] = useState<string[]>([]);
  const [answer, setAnswer] = useState<Suggestion | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const inRation = new Set(draft.lines.map((l) => l.feed));
  const offered = sortFeeds(props.feeds.filter((f) => f.price !== null && !inRation.has(f.key) && !isHidden(props.rows, f.key) && f.kind !== 'additive'));
  const byKey = new Map(props.feeds.map((f) => [f.key, f]));
  const work = async () => {
    setBusy(true);
    setError(null);
    setAnswer(null);
    try {
      setAnswer(await suggestRation(draft.grp, draft.lines.filter((l) => l.kg > 0), extra));
    } catch (e) {
      setError(messageOf(e, t('ration.loadFailed')));
    } finally {
      setBusy(false);
    }
  };
  const toggle = (key: string) => setExtra(extra.includes(key) ? extra.filter((k) => k !== key) : [...extra, key]);
  const now = (key: string) => draft.lines.filter((l) => l.feed === key).reduce((s, l) => s + l.kg, 0);
  return (
    <Dialog title={t('suggest.title')} onClose={props.onClose}>
      <p class="muted">{t('suggest.desc')}</p>
      {offered.length > 0 && (
        <fieldset class="suggest-extra">
          <legend>{t('suggest.others')}</legend>
          {offered.map((f) => (
            <label key={f.key} class="check">
              <input type="checkbox" checked={extra.includes(f.key)} onChange={() => toggle(f.key)} /> {f.name}
            </label>
          ))}
        </fieldset>
      )}
      <button type="button" class="primary" disabled={busy} onClick={work}>{t('suggest.work')}</button>
      {busy && <p role="status">{t('suggest.working')}</p>}
      <ErrorText text={error} />
      {answer && !answer.ok && <p role="alert" class="warning">{answer.reason}</p>}
      {answer && answer.ok && (
        <div role="status">
          <table class="suggest-table">
            <caption>{t('suggest.kgCaption')}</caption>
            <thead><tr><th>{t('ration.lines.feed')}</th><th>{t('suggest.now')}</th><th>{t('suggest.suggested')}</th><th>{t('suggest.change')}</th></tr></thead>
            <tbody>
              {[...new Set([...draft.lines.map((l) => l.feed), ...answer.lines.map((l) => l.feed)])].map((key) => {
                const a = now(key);
                const b = answer.lines.find((l) => l.feed === key)?.kg ?? 0;
                const d = b - a;
                return (
                  <tr key={key}>
                    <td>{byKey.get(key)?.name ?? key}</td><td>{a}</td><td>{b}</td>
                    <td>{Math.abs(d) < 0.005 ? '—' : `${d > 0 ? '+' : '−'}${Math.abs(Math.round(d * 100) / 100)}`}</td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          <p>
            {t('suggest.cost', { before: rupees(answer.before.money.cost), after: rupees(answer.after.money.cost),
              diff: rupees(Math.abs(answer.after.money.cost - answer.before.money.cost)) })}
          </p>
          {(['energy', 'protein'] as const).map((k) => {
            const bb = answer.before.bars.find((x) => x.key === k)!;
            const ab = answer.after.bars.find((x) => x.key === k)!;
            return (
              <p key={k}>
                {t(`ration.bar.${k}`)}: {one(bb.pct)}% {t(`ration.state.${bb.state}`)} → {one(ab.pct)}% {t(`ration.state.${ab.state}`)}
              </p>
            );
          })}
          {answer.after.money.cost > answer.before.money.cost && <p>{t('suggest.costsMore')}</p>}
        </div>
      )}
      <p class="muted">{t('suggest.slowly')}</p>
      <div class="actions">
        <button type="button" onClick={props.onClose}>{t('suggest.close')}</button>
        {answer && answer.ok && <button type="button" class="primary" onClick={() => props.onUse(answer.lines)}>{t('suggest.use')}</button>}
      </div>
    </Dialog>
  );
}
