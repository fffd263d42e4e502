import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { useLoad } from '../ui/useLoad';
import { recordsHealth, seesHealth } from './access';
import { getAnimalBreeding, type AnimalBreeding } from './breedingApi';
import { BreedingDialog } from './BreedingDialog';
import { statusKey } from './breedingRules';
import type { HealthAnimal } from './healthApi';
import './health.css';

// The animal page's breeding card: her status worked out from her events,
// when she should calve and be dried off, days in milk and her lactations.
export function BreedingCard({ animal, onRecorded }: { animal: HealthAnimal; onRecorded?: () => void }) {
  if (!seesHealth.value || animal.sex !== 'female') return null;
  return <BreedingCardBody animal={animal} onRecorded={onRecorded} />;
}

function BreedingCardBody({ animal, onRecorded }: { animal: HealthAnimal; onRecorded?: () => void }) {
  const { loaded, reload } = useLoad<AnimalBreeding>(() => getAnimalBreeding(animal.id), t('breed.loadFailed'), [animal.id]);
  const [open, setOpen] = useState(false);
  if (loaded.state === 'loading') return <Card title={t('breed.card.title')}><p class="muted">{t('breed.loading')}</p></Card>;
  if (loaded.state === 'failed') return <Card title={t('breed.card.title')}><p class="error" role="alert">{loaded.message}</p></Card>;
  const b = loaded.value;
  const rows: [string, string | number | null][] = [
    ['breed.card.status', b.status && t(statusKey(b.status)!)],
    ['breed.card.expected', b.expected_calving],
    ['breed.card.dryOff', b.dry_off_by],
    ['breed.card.dim', b.dim],
    ['breed.card.lastCalving', b.last_calving],
    ['breed.card.lastService', b.last_service],
    ['breed.card.calvings', b.calvings],
    ['breed.card.interval', b.calving_interval_days],
    ['breed.card.ageFirst', b.age_at_first_calving_months],
  ];
  return (
    <Card title={t('breed.card.title')} class="breeding-card">
      <dl class="animal-details">
        {rows
          .filter(([, v]) => v !== null && v !== '')
          .map(([key, value]) => (
            <div key={key} data-key={key.slice(11)}>
              <dt>{t(key)}</dt>
              <dd>{value}</dd>
            </div>
          ))}
      </dl>
      {b.lactations.length > 0 && (
        <>
          <h3>{t('breed.card.lactations')}</h3>
          <ol class="plain-list">
            {b.lactations.map((l) => (
              <li key={l.start}>
                {l.number === null ? t('breed.lact.before') : t('breed.lact.number', { n: String(l.number) })}: {l.start} – {l.end} ·{' '}
                {l.end_kind === 'calved_again' ? t('breed.lact.calvedAgain', { date: l.end }) : t(`breed.lact.${l.end_kind}`)}
              </li>
            ))}
          </ol>
        </>
      )}
      {recordsHealth.value && animal.status === 'active' && (
        <button type="button" onClick={() => setOpen(true)}>
          {t('breed.card.record')}
        </button>
      )}
      {open && (
        <BreedingDialog
          animals={[animal]}
          events={b.last_service ? [{ id: 'last', animal_id: animal.id, event_type: 'service', date: b.last_service, outcome: null, notes: null }] : []}
          initialTag={animal.tag_id}
          onClose={() => setOpen(false)}
          onSaved={() => {
            setOpen(false);
            reload();
            onRecorded?.();
          }}
        />
      )}
    </Card>
  );
}
