import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { today as farmToday } from '../ui/today';
import { Dialog } from '../ui/Dialog';
import { t } from '../i18n/locale';
import { newRequestKey } from '../feed_store/rules';
import { Field, TextField } from '../ui/Field';
import { eatenPerAnimal, isWholeFromOne, linesToSend, plannedFor, round2, total } from './rules';
import { recordFeeding, saveGroup, type Group, type Tmr } from './tmrApi';

export function feedName(tmr: Tmr, key: string): string {
  return tmr.feeds.find((f) => f.key === key)?.name ?? key;
}

export function GroupDialog({ tmr, group, start, onClose, onDone }: {
  tmr: Tmr;
  group?: Group;
  start?: { name: string; head: number };
  onClose: () => void;
  onDone: (text: string) => void;
}) {
  const rations = [...tmr.rations].sort((a, b) => Number(b.in_use) - Number(a.in_use) || a.name.localeCompare(b.name));
  const [name, setName] = useState(group?.name ?? start?.name ?? '');
  const [head, setHead] = useState(String(group?.head ?? start?.head ?? ''));
  const [allowance, setAllowance] = useState(String(group?.allowance ?? 3));
  const [ration, setRation] = useState(group ? group.ration_id ?? '' : rations.find((r) => r.in_use)?.id ?? '');
  const [note, setNote] = useState(group?.note ?? '');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const save = async () => {
    if (name.trim() === '') return setError(t('tmr.group.refuseName'));
    if (!isWholeFromOne(head)) return setError(t('tmr.group.refuseHead'));
    setBusy(true);
    setError(null);
    try {
      const a = await saveGroup({
        ...(group ? { id: group.id } : {}),
        name: name.trim(),
        head: Number(head),
        ration_id: ration || null,
        allowance: Number(allowance.replace(',', '.')),
        ...(note.trim() ? { note: note.trim() } : {}),
      });
      onDone(t('tmr.group.saved', { name: a.group.name }));
    } catch (e) {
      setError(messageOf(e, t('tmr.saveFailed')));
      setBusy(false);
    }
  };
  return (
    <Dialog title={t(group ? 'tmr.group.edit' : 'tmr.group.new')} onClose={onClose}>
      <p class="muted">{t('tmr.group.line')}</p>
      <TextField label={t('tmr.group.name')} maxLength={60} placeholder={t('tmr.group.namePlaceholder')} value={name} onValue={setName} />
      <TextField label={t('tmr.group.head')} inputMode="numeric" value={head} onValue={setHead} />
      <TextField label={t('tmr.group.allowance')} inputMode="decimal" hint={t('tmr.group.allowanceHint')} value={allowance} onValue={setAllowance} />
      {rations.length === 0 ? (
        <p class="muted">{t('tmr.group.noRation')}</p>
      ) : (
        <Field label={t('tmr.group.ration')}>
          <select value={ration} onChange={(e) => setRation(e.currentTarget.value)}>
            <option value="">{t('tmr.group.noneYet')}</option>
            {rations.map((r) => <option key={r.id} value={r.id}>{r.name}{r.in_use ? t('tmr.group.inUse') : ''}</option>)}
          </select>
        </Field>
      )}
      <TextField label={t('tmr.note')} maxLength={300} value={note} onValue={setNote} />
      {error && <p class="error" role="alert">{error}</p>}
      <div class="actions">
        <button type="button" onClick={onClose}>{t('tmr.cancel')}</button>
        <button type="button" class="primary" disabled={busy} onClick={() => void save()}>{t('tmr.save')}</button>
      </div>
    </Dialog>
  );
}

export function FeedingDialog({ tmr, group, onClose, onDone }: { tmr: Tmr; group: Group; onClose: () => void; onDone: (text: string) => void }) {
  const rows = group.batch?.rows ?? [];
  const batchKgs = rows.map((r) => r.kg);
  const today = farmToday();
  const [requestKey] = useState(newRequestKey);
  const [date, setDate] = useState(today);
  const [head, setHead] = useState(String(group.head));
  const [kgs, setKgs] = useState(batchKgs.map((k) => String(k)));
  const [byHand, setByHand] = useState(false);
  const [weighed, setWeighed] = useState(false);
  const [left, setLeft] = useState('');
  const [note, setNote] = useState('');
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const headNumber = isWholeFromOne(head) ? Number(head) : group.head;
  const planned = plannedFor(rows, headNumber, group.head);
  const numbers = kgs.map((k) => Number(k.replace(',', '.')) || 0);
  const fedTotal = total(numbers);
  const headChanged = isWholeFromOne(head) && Number(head) !== group.head;
  const lines = linesToSend(rows, numbers, batchKgs, headChanged);
  const leftKg = Number(left.replace(',', '.')) || 0;
  const eaten = eatenPerAnimal(fedTotal, leftKg, headNumber);
  const changeHead = (v: string) => {
    setHead(v);
    if (!byHand && isWholeFromOne(v)) setKgs(plannedFor(rows, Number(v), group.head).map((k) => String(k)));
  };
  const save = async () => {
    if (!isWholeFromOne(head)) return setError(t('tmr.fed.refuseHead'));
    if (!numbers.some((k) => k > 0)) return setError(t('tmr.fed.refuseNothing'));
    setBusy(true);
    setError(null);
    try {
      const a = await recordFeeding({
        group_id: group.id,
        date,
        request_key: requestKey,
        ...(note.trim() ? { note: note.trim() } : {}),
        ...(headChanged ? { head: Number(head) } : {}),
        ...(weighed ? { refused_kg: round2(leftKg) } : {}),
        ...(lines ? { lines } : {}),
      });
      onDone(t('tmr.fed.saved', { group: group.name, kg: `${a.feeding.total_kg.toFixed(1)} kg` }) + (tmr.feed_store ? t('tmr.fed.savedStore') : '') + '.');
    } catch (e) {
      setError(messageOf(e, t('tmr.saveFailed')));
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('tmr.fed.title', { group: group.name })} onClose={onClose}>
      <p class="muted">
        {t(lines ? 'tmr.fed.changed' : 'tmr.fed.asPlanned')}
        {tmr.feed_store ? t('tmr.fed.fromStore') : ''}
      </p>
      <TextField label={t('tmr.date')} type="date" max={today} value={date} onValue={setDate} />
      <TextField label={t('tmr.fed.head')} inputMode="numeric" value={head} onValue={changeHead} />
      <fieldset class="tmr-lines">
        <legend>{t('tmr.fed.kgFed')}</legend>
        {rows.map((r, i) => (
          <TextField
            key={r.feed_key}
            label={feedName(tmr, r.feed_key)}
            inputMode="decimal"
            value={kgs[i]}
            hint={t('tmr.fed.planned', { x: (planned[i] ?? 0).toFixed(1) })}
            onValue={(v) => {
              setByHand(true);
              setKgs((all) => all.map((k, j) => (j === i ? v : k)));
            }}
          />
        ))}
      </fieldset>
      <p>{t('tmr.fed.total', { kg: `${fedTotal.toFixed(1)} kg` })}</p>
      <label class="check">
        <input type="checkbox" checked={weighed} onChange={(e) => setWeighed(e.currentTarget.checked)} /> {t('tmr.fed.weighed')}
      </label>
      {weighed && (
        <TextField
          label={t('tmr.fed.left')}
          inputMode="decimal"
          value={left}
          onValue={setLeft}
          hint={eaten !== null ? t('tmr.fed.eaten', { x: eaten.toFixed(1) }) : undefined}
        />
      )}
      <TextField label={t('tmr.note')} maxLength={300} value={note} onValue={setNote} />
      {error && <p class="error" role="alert">{error}</p>}
      <div class="actions">
        <button type="button" onClick={onClose}>{t('tmr.cancel')}</button>
        <button type="button" class="primary" disabled={busy} onClick={() => void save()}>{t('tmr.save')}</button>
      </div>
    </Dialog>
  );
}
