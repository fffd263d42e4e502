import { useState } from 'preact/hooks';
import { t } from '../../i18n/locale';
import { Dialog } from '../../ui/Dialog';
import { Note, TextField } from '../../ui/Field';
import { useSend } from '../../ui/useSend';
import { addCompany } from './salesApi';

// A buyer is a party of the books with only a name.
export function AddCompany({ onAdded }: { onAdded: (id: string) => void }) {
  const [open, setOpen] = useState(false);
  const [name, setName] = useState('');
  const { busy, note, send } = useSend();
  const save = async (e: Event) => {
    e.preventDefault();
    let id = '';
    const ok = await send(async () => {
      id = (await addCompany(name.trim())).party.id;
      return t('sales.companyAdded', { name: name.trim() });
    }, t('sales.loadFailed'));
    if (ok) {
      setOpen(false);
      setName('');
      onAdded(id);
    }
  };
  return (
    <>
      <button type="button" onClick={() => setOpen(true)}>{t('sales.addCompany')}</button>
      {open && (
        <Dialog title={t('sales.addCompany')} onClose={() => setOpen(false)}>
          <form onSubmit={save}>
            <TextField label={t('sales.companyName')} value={name} maxLength={80} required autoFocus onValue={setName} />
            <Note note={note} />
            <div class="actions">
              <button type="button" onClick={() => setOpen(false)}>{t('sales.cancel')}</button>
              <button type="submit" class="primary" disabled={busy || name.trim() === ''}>{t('sales.save')}</button>
            </div>
          </form>
        </Dialog>
      )}
    </>
  );
}
