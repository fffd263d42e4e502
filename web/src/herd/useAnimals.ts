import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { listAnimals, type Animal } from './herdApi';
import { sortByTag } from './rules';

export type AnimalsLoad = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; animals: Animal[] };

// The whole register, read once; the screens filter it in the page, so typing
// in the search box never waits on a request.
export function useAnimals(): [AnimalsLoad, () => void] {
  const [load, setLoad] = useState<AnimalsLoad>({ state: 'loading' });
  const reload = () =>
    void listAnimals().then(
      (r) => setLoad({ state: 'loaded', animals: sortByTag(r.animals) }),
      (e: unknown) => setLoad({ state: 'failed', message: messageOf(e, t('animals.loadFailed')) }),
    );
  useEffect(reload, []);
  return [load, reload];
}
