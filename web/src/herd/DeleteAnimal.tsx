import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { ErrorText } from '../ui/Field';
import { Dialog } from '../ui/Dialog';
import { deleteAnimal, type Animal } from './herdApi';

export function DeleteAnimalDialog({ animal, onDeleted, onClose }: { animal: Animal; onDeleted: (tag: string) => void; onClose: () => void }) {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const remove = async () => {
    setBusy(true);
    setError(null);
    try {
      await deleteAnimal(animal.id);
      onDeleted(animal.tag_id);
    } catch (err) {
      setError(messageOf(err, t('animals.remove.failed')));
      setBusy(false);
    }
  };
  return (
    <Dialog title={t('animals.remove.question', { tag: animal.tag_id })} role="alertdialog" onClose={onClose}>
      <p>{t('animals.remove.warning')}</p>
      <ErrorText text={error} />
      <div class="actions">
        {/* Cancel comes first and takes the focus: deleting is never the default. */}
        <button type="button" autoFocus onClick={onClose}>{t('animals.cancel')}</button>
        <button type="button" class="danger" disabled={busy} onClick={() => void remove()}>{t('animals.delete')}</button>
      </div>
    </Dialog>
  );
}
