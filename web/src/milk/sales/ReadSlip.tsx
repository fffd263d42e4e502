import { useState } from 'preact/hooks';
import { messageOf } from '../../api/client';
import { rupees } from '../../finance/bookDates';
import { t } from '../../i18n/locale';
import { Field } from '../../ui/Field';
import { scalePhoto } from '../photo';
import { readSlip, type Buyer, type SlipDraft } from './salesApi';

// "Fill from a photo or message": the slip is read on an outside service,
// and the person checks every figure before saving.
export function ReadSlip({ buyer, onDraft }: { buyer: Buyer; onDraft: (d: SlipDraft) => void }) {
  const [open, setOpen] = useState(false);
  const [photo, setPhoto] = useState<File | null>(null);
  const [text, setText] = useState('');
  const [busy, setBusy] = useState(false);
  const [message, setMessage] = useState<{ ok: boolean; lines: string[] } | null>(null);
  const read = async () => {
    setBusy(true);
    setMessage(null);
    try {
      const scaled = photo ? await scalePhoto(photo) : null;
      const { draft } = await readSlip(buyer.id, text.slice(0, 6000), scaled);
      if (draft.milk_amount === null && draft.net_paid === null && draft.lines.length === 0) {
        setMessage({ ok: false, lines: [t('sales.slip.noAmounts')] });
        return;
      }
      onDraft(draft);
      const lines = [t('sales.slip.checkEvery')];
      if (draft.mismatch !== null)
        lines.push(t(draft.mismatch > 0 ? 'sales.slip.mismatchLess' : 'sales.slip.mismatchMore', { amount: rupees(Math.abs(draft.mismatch)) }));
      setMessage({ ok: true, lines });
    } catch (e) {
      setMessage({ ok: false, lines: [messageOf(e, t('sales.slip.readFailed'))] });
    } finally {
      setBusy(false);
    }
  };
  if (!open)
    return (
      <p><button type="button" onClick={() => setOpen(true)}>{t('sales.slip.readTitle')}</button></p>
    );
  return (
    <div class="sales-read">
      <h3>{t('sales.slip.readTitle')}</h3>
      <Field label={t('sales.slip.photo')}>
        <input type="file" accept="image/jpeg,image/png,image/webp" onChange={(e) => setPhoto(e.currentTarget.files?.[0] ?? null)} />
      </Field>
      <Field label={t('sales.slip.message')}>
        <textarea rows={4} maxLength={6000} value={text} onInput={(e) => setText(e.currentTarget.value)} />
      </Field>
      <div class="actions">
        <button type="button" class="primary" disabled={busy || (!photo && text.trim() === '')} onClick={() => void read()}>
          {t('sales.slip.read')}
        </button>
      </div>
      {busy && <p class="muted" role="status">{t('sales.slip.reading')}</p>}
      {message && (
        <div class={message.ok ? 'warning' : 'error'} role={message.ok ? 'status' : 'alert'}>
          {message.lines.map((l) => <p key={l}>{l}</p>)}
        </div>
      )}
    </div>
  );
}
