import { useMemo, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf, navigate } from '../shell/router';
import { managesHerd } from './access';
import { AddAnimalDialog, EditAnimalDialog } from './AnimalForms';
import { DeleteAnimalDialog } from './DeleteAnimal';
import { ImportAnimalsDialog } from './ImportAnimals';
import type { Animal } from './herdApi';
import { Pager, pageOf } from '../ui/Pager';
import { filterAnimals } from './rules';
import { useAnimals } from './useAnimals';
import { STATUSES, breedLabel, labelFor } from './vocab';
import './herd.css';

export const animalPath = (id: string, exit?: string) => `/animals/${encodeURIComponent(id)}${exit ? `?exit=${exit}` : ''}`;

type Open = { kind: 'none' } | { kind: 'add' } | { kind: 'import' } | { kind: 'edit'; animal: Animal } | { kind: 'delete'; animal: Animal };

export function Badges({ animal }: { animal: Animal }) {
  return (
    <span class="badges">
      <span class="badge">{labelFor('sex', animal.sex)}</span>
      <span class="badge">{labelFor('stage', animal.life_stage)}</span>
      <span class={`badge status-${animal.status}`}>{labelFor('status', animal.status)}</span>
    </span>
  );
}

function AnimalRow({ animal, canManage, onOpen }: { animal: Animal; canManage: boolean; onOpen: (o: Open) => void }) {
  const tag = animal.tag_id;
  return (
    <li class="animal-row" data-animal={animal.id}>
      <div class="animal-main">
        <span class="animal-tag">{tag}</span>
        {animal.breed && <span>{breedLabel(animal.breed)}</span>}
        <span>{labelFor('sex', animal.sex)}</span>
        <span>{t('animals.parity', { parity: animal.parity ?? t('animals.na') })}</span>
        {animal.dob && <span class="muted">{animal.dob}</span>}
        <Badges animal={animal} />
      </div>
      <div class="animal-actions">
        {/* A real link: the host or browser may open it in a new tab. */}
        <a class="button" href={hrefOf(animalPath(animal.id))} aria-label={t('animals.openAnimal', { tag })}>{t('animals.open')}</a>
        {canManage && (
          <>
            <button type="button" aria-label={t('animals.editAnimal', { tag })} onClick={() => onOpen({ kind: 'edit', animal })}>
              {t('animals.edit')}
            </button>
            <button type="button" aria-label={t('animals.deleteAnimal', { tag })} onClick={() => onOpen({ kind: 'delete', animal })}>
              {t('animals.delete')}
            </button>
          </>
        )}
      </div>
    </li>
  );
}

export function AnimalList() {
  const [load, reload] = useAnimals();
  const [text, setText] = useState('');
  const [status, setStatus] = useState('active');
  const [page, setPage] = useState(0);
  const [open, setOpen] = useState<Open>({ kind: 'none' });
  const [note, setNote] = useState<string | null>(null);
  const canManage = managesHerd.value;
  const animals = load.state === 'loaded' ? load.animals : [];
  const shown = useMemo(() => filterAnimals(animals, { text, status }), [animals, text, status]);
  const current = pageOf(shown, page);
  const close = () => setOpen({ kind: 'none' });
  const done = (message: string) => {
    setNote(message);
    close();
    reload();
  };
  const addButton = canManage && (
    <>
      <button type="button" onClick={() => setOpen({ kind: 'import' })}>{t('imports.animals.title')}</button>
      <button type="button" class="primary" onClick={() => setOpen({ kind: 'add' })}>{t('animals.add')}</button>
    </>
  );
  return (
    <div class="page herd">
      <PageHeader title={t('animals.title', { count: shown.length })} description={t('animals.subtitle')} actions={addButton || undefined} />
      {note && <p class="success" role="status">{note}</p>}
      <div class="herd-filters" role="search">
        <input type="search" name="search" aria-label={t('animals.search')} placeholder={t('animals.search')} value={text}
          onInput={(e) => { setText(e.currentTarget.value); setPage(0); }} />
        <select name="status" aria-label={t('animals.statusFilter')} value={status}
          onChange={(e) => { setStatus(e.currentTarget.value); setPage(0); }}>
          <option value="">{t('animals.allStatuses')}</option>
          {STATUSES.map((s) => <option key={s} value={s}>{labelFor('status', s)}</option>)}
        </select>
      </div>
      {load.state === 'loading' && <Loading />}
      {load.state === 'failed' && <p class="error" role="alert">{load.message}</p>}
      {load.state === 'loaded' && shown.length === 0 && animals.length > 0 && (
        <Card class="empty-herd">
          <p><strong>{t('animals.noMatch')}</strong></p>
          <p class="muted">{t('animals.noMatchHint', { count: animals.length })}</p>
          <button type="button" class="link-button" onClick={() => { setText(''); setStatus(''); setPage(0); }}>{t('animals.showAll')}</button>
        </Card>
      )}
      {load.state === 'loaded' && animals.length === 0 && (
        <Card class="empty-herd">
          <p><strong>{t('animals.empty')}</strong></p>
          {canManage && (
            <button type="button" class="link-button" onClick={() => setOpen({ kind: 'add' })}>{t('animals.addFirst')}</button>
          )}
        </Card>
      )}
      {shown.length > 0 && (
        <>
          <ul class="animal-list">
            {current.rows.map((a) => <AnimalRow key={a.id} animal={a} canManage={canManage} onOpen={setOpen} />)}
          </ul>
          <Pager page={current.page} pages={current.pages} total={shown.length} onPage={setPage} />
        </>
      )}
      {open.kind === 'import' && <ImportAnimalsDialog onClose={close} onImported={reload} />}
      {open.kind === 'add' && <AddAnimalDialog onClose={close} onAdded={(tag) => done(t('animals.form.added', { tag }))} />}
      {open.kind === 'edit' && (
        <EditAnimalDialog animal={open.animal} onClose={close} onSaved={(tag) => done(t('animals.form.saved', { tag }))}
          onExit={(id, event) => navigate(animalPath(id, event))} />
      )}
      {open.kind === 'delete' && (
        <DeleteAnimalDialog animal={open.animal} onClose={close} onDeleted={(tag) => done(t('animals.remove.done', { tag }))} />
      )}
    </div>
  );
}
