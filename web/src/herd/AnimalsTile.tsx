import { t } from '../i18n/locale';
import { useEffect, useState } from 'preact/hooks';
import { isMilkEligible } from '../milk/rules';
import { atLeast } from '../shell/gate';
import { FigureTile } from '../shell/HomeParts';
import { person } from '../ui/person';
import { listActiveAnimals, type Animal } from './herdApi';

// Home's "Animals": the active herd and how many of it give milk. A failed
// read counts as no animals.
export function AnimalsTile() {
  const [animals, setAnimals] = useState<Animal[] | null>(null);
  const sees = atLeast(person.value.access.herd, 'view');
  useEffect(() => {
    if (sees) listActiveAnimals().then((a) => setAnimals(a.animals), () => setAnimals([]));
  }, [sees]);
  if (!sees) return null;
  return (
    <FigureTile
      class="animals-home"
      label={t('home.animals')}
      href="/herd"
      value={animals ? String(animals.length) : '…'}
      hint={animals && t('home.givingMilk', { n: animals.filter(isMilkEligible).length })}
    />
  );
}
