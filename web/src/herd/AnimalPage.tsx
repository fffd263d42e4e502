import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { managesHerd, seesMoney } from './access';
import { ExitCard } from './ExitCard';
import { getAnimal, type AnimalDetail } from './herdApi';
import { MoneyCard } from './MoneyCard';
import { breedLabel, labelFor } from './vocab';
import { WeightCard } from './WeightCard';
import { DoNotSellCard } from '../health/DoNotSellCard';
import { HealthTimelineCard } from '../health/HealthTimelineCard';
import { BreedingCard } from '../health/BreedingCard';
import './herd.css';

type Load = { state: 'loading' } | { state: 'failed'; message: string } | { state: 'loaded'; animal: AnimalDetail };

// Each field only when the animal has it.
export function detailRows(a: AnimalDetail): [string, string][] {
  const rows: [string, string | null | undefined][] = [
    ['animals.page.tagId', a.tag_id],
    ['animals.page.status', labelFor('status', a.status)],
    ['animals.page.sex', a.sex ? labelFor('sex', a.sex) : null],
    ['animals.page.lifeStage', a.life_stage ? labelFor('stage', a.life_stage) : null],
    ['animals.page.breed', breedLabel(a.breed) || null],
    ['animals.page.dob', a.dob],
    ['animals.page.sire', a.sire?.tag_id],
    ['animals.page.dam', a.dam?.tag_id],
    ['animals.page.parity', a.parity === null || a.parity === undefined ? null : String(a.parity)],
    ['animals.page.notes', a.notes],
  ];
  return rows.filter((r): r is [string, string] => r[1] !== null && r[1] !== undefined && r[1] !== '');
}

function exitAsked(query: string): string | null {
  return new URLSearchParams(query).get('exit');
}

export function AnimalPage({ id, query }: { id: string; query: string }) {
  const [load, setLoad] = useState<Load>({ state: 'loading' });
  const [version, setVersion] = useState(0);
  const [note, setNote] = useState<string | null>(null);
  const reload = () =>
    void getAnimal(id).then(
      (r) => setLoad({ state: 'loaded', animal: r.animal }),
      (e: unknown) => setLoad({ state: 'failed', message: messageOf(e, t('animals.page.loadFailed')) }),
    );
  useEffect(reload, [id]);
  const back = (
    <a class="button" href={hrefOf('/animals')}>
      {t('animals.page.back')}
    </a>
  );
  if (load.state !== 'loaded') {
    return (
      <div class="page herd">
        <PageHeader title={load.state === 'failed' ? load.message : ''} actions={back} />
        {load.state === 'loading' && <Loading />}
      </div>
    );
  }
  const a = load.animal;
  const recorded = (status: string) => {
    setNote(t('animals.exit.done', { status: labelFor('status', status) }));
    reload();
    setVersion((v) => v + 1);
  };
  return (
    <div class="page herd">
      <PageHeader title={a.tag_id} actions={back} />
      {note && <p class="success" role="status">{note}</p>}
      <div class="cards">
        <Card title={t('animals.page.details')}>
          <dl class="animal-details">
            {detailRows(a).map(([key, value]) => (
              <div key={key}>
                <dt>{t(key)}</dt>
                <dd>{value}</dd>
              </div>
            ))}
          </dl>
        </Card>
        {a.status === 'active' && managesHerd.value && <ExitCard animal={a} asked={exitAsked(query)} onRecorded={recorded} />}
        <DoNotSellCard animalId={a.id} />
        <WeightCard animalId={a.id} />
        <BreedingCard animal={a} onRecorded={() => setVersion((v) => v + 1)} />
        <HealthTimelineCard key={`tl-${version}`} tag={a.tag_id} />
        {seesMoney.value && <MoneyCard animalId={a.id} version={version} />}
      </div>
    </div>
  );
}
