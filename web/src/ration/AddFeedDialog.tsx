import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { Dialog } from '../ui/Dialog';
import { t } from '../i18n/locale';
import { ErrorText, TextField } from '../ui/Field';
import { KINDS, saveCustomFeed, type Feed } from './rationApi';

// A farm's own feed starts as a copy of the feed it is most like.
export function AddFeedDialog(props: { feeds: Feed[]; onClose: () => void; onAdded: (key: string) => void }) {
  const [name, setName] = useState('');
  const [like, setLike] = useState('wanda_milking_18');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const add = async () => {
    const base = props.feeds.find((f) => f.key === like);
    if (!base) return;
    const { key: _k, local: _l, est: _e, limit: _li, warn: _w, priceNote: _p, ...record } = base;
    setBusy(true);
    setError(null);
    try {
      const a = await saveCustomFeed(null, { ...record, name: name.trim(), price: null, src: 'Farm' });
      props.onAdded(a.feed_key);
    } catch (e) {
      setError(messageOf(e, t('ration.saveFailed')));
    } finally {
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('feeds.add')} onClose={props.onClose}>
      <TextField label={t('feeds.name')} maxLength={60} placeholder={t('feeds.namePlaceholder')} value={name} onValue={setName} />
      <div class="field">
        <label class="field-label" for="most-like">{t('feeds.mostLike')}</label>
        <select id="most-like" value={like} onChange={(e) => setLike(e.currentTarget.value)} aria-describedby="most-like-hint">
          {KINDS.map((k) => (
            <optgroup key={k} label={t(`feeds.kinds.${k}`)}>
              {props.feeds.filter((f) => f.kind === k).map((f) => <option key={f.key} value={f.key}>{f.name}</option>)}
            </optgroup>
          ))}
        </select>
        <span class="field-hint" id="most-like-hint">{t('feeds.mostLikeHint')}</span>
      </div>
      <ErrorText text={error} />
      <div class="actions">
        <button type="button" onClick={props.onClose}>{t('ration.cancel')}</button>
        <button type="button" class="primary" disabled={busy || name.trim() === ''} onClick={add}>{t('feeds.addButton')}</button>
      </div>
    </Dialog>
  );
}
