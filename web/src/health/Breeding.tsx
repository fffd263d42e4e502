import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { AddAnimalDialog } from '../herd/AnimalForms';
import { managesHerd } from '../herd/access';
import { Card, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { SectionNotReady } from '../ui/SectionScreen';
import { TabBar } from '../ui/TabBar';
import { useLoad } from '../ui/useLoad';
import { recordsHealth } from './access';
import { getHerdBreeding, type HerdBreeding } from './breedingApi';
import { BreedingDialog } from './BreedingDialog';
import { AlertList, EventTable, Decomposition, Funnel, HerdStatusTable, ProtocolsTab, ReproHealthTable } from './BreedingParts';
import { calfOf, calvingLosses, EVENT_TYPES, type EventType } from './breedingRules';
import { CowTimeline } from './CowTimeline';
import { FigureGrid } from './FigureCard';
import { fromBreeding } from './figures';
import { MonthlyReview } from './MonthlyReview';
import { WeeklyActions } from './WeeklyActions';
import { getHealthData, type BreedingEvent, type HealthData } from './healthApi';
import '../herd/herd.css';
import './health.css';

const TABS = ['overview', 'heat', 'pd', 'calving', 'repro', 'protocols', 'performance', 'review'] as const;
type Tab = (typeof TABS)[number];

type Asked = { type: EventType | undefined; tag: string | undefined } | null;

// `?log=service&tag=C001` (a job's link) opens the dialog with both filled.
function askedOf(query: string): Asked {
  const q = new URLSearchParams(query);
  const log = q.get('log');
  if (!log) return null;
  const type = (EVENT_TYPES as readonly string[]).includes(log) ? (log as EventType) : undefined;
  return { type, tag: q.get('tag') ?? undefined };
}

// The farm's event list holds only its newest events; each cow's latest
// service since calving comes from the core's status.
function latestServices(herd: HerdBreeding): BreedingEvent[] {
  return herd.animals
    .filter((a) => a.last_service)
    .map((a) => ({ id: `last-${a.animal_id}`, animal_id: a.animal_id, event_type: 'service', date: a.last_service!, outcome: null, notes: null }));
}

interface Loaded {
  data: HealthData;
  herd: HerdBreeding;
}

export function Breeding({ query = '' }: { query?: string }) {
  const { loaded, reload } = useLoad<Loaded>(
    () => Promise.all([getHealthData(), getHerdBreeding()]).then(([data, herd]) => ({ data, herd })),
    t('breed.loadFailed'),
  );
  const [tab, setTab] = useState<Tab>('overview');
  const [dialog, setDialog] = useState<Asked>(askedOf(query));
  const [calf, setCalf] = useState<{ event: BreedingEvent; tag: string } | null>(null);
  const [cow, setCow] = useState<string | null>(null);
  const [note, setNote] = useState<string | null>(null);
  const open = (type?: EventType) => setDialog({ type, tag: undefined });
  const header = (
    <PageHeader
      title={t('breed.title')}
      actions={
        <>
          <a class="button" href={hrefOf('/health')}>
            {t('breed.back')}
          </a>
          {recordsHealth.value && (
            <button type="button" class="primary" onClick={() => open('service')}>
              {t('breed.addEvent')}
            </button>
          )}
        </>
      }
    />
  );
  if (loaded.state !== 'loaded') return <SectionNotReady loaded={loaded} header={header} texts="breed" onRetry={reload} />;
  const { data, herd } = loaded.value;
  const tags = new Map(data.animals.map((a) => [a.id, a.tag_id]));
  const tagOf = (id: string) => tags.get(id) ?? id;
  const actions = (...types: EventType[]) =>
    recordsHealth.value && (
      <div class="actions start">
        {types.map((type) => (
          <button key={type} type="button" onClick={() => open(type)}>
            {t(`breed.log.${type}`)}
          </button>
        ))}
      </div>
    );
  const table = (events: BreedingEvent[], csv: string, extra?: 'calf') => (
    <EventTable
      events={events}
      tagOf={tagOf}
      csvName={csv}
      onCow={setCow}
      onCalf={extra === 'calf' && managesHerd.value ? (event) => setCalf({ event, tag: tagOf(event.animal_id) }) : undefined}
    />
  );
  const panel = () => {
    switch (tab) {
      case 'overview':
        return (
          <>
            <Card title={t('breed.overview.actions')}>{actions('heat', 'service', 'pregnancy_check')}</Card>
            <WeeklyActions domain="breeding" title={t('breed.overview.actions')} />
            <Funnel funnel={herd.funnel} />
            <Card title={t('breed.overview.jobKinds')}>
              <ul class="plain-list">
                {['heat', 'pd', 'pd2', 'resync', 'openPastVwp', 'postpartum', 'calvingWatch', 'dryOff'].map((k) => (
                  <li key={k}>{t(`breed.jobs.${k}`)}</li>
                ))}
              </ul>
            </Card>
            <HerdStatusTable herd={herd} onCow={setCow} />
          </>
        );
      case 'heat':
        return (
          <>
            {actions('heat', 'service')}
            <p class="muted">{t('breed.heat.note')}</p>
            {table(data.breeding.filter((e) => e.event_type === 'heat' || e.event_type === 'service'), 'breeding-heat-service.csv')}
          </>
        );
      case 'pd':
        return (
          <>
            {recordsHealth.value && (
              <div class="actions start">
                <button type="button" onClick={() => open('pregnancy_check')}>
                  {t('breed.log.pregnancy_checkLong')}
                </button>
              </div>
            )}
            <p class="muted">{t('breed.pd.note')}</p>
            {table(data.breeding.filter((e) => e.event_type === 'pregnancy_check'), 'breeding-pregnancy-checks.csv')}
          </>
        );
      case 'calving': {
        const calvings = data.breeding.filter((e) => e.event_type === 'calving');
        const loss = calvingLosses(calvings);
        return (
          <>
            <p>{t('breed.calving.line', { n: String(loss.n), m: String(loss.m), p: String(loss.p) })}</p>
            {table(calvings, 'breeding-calvings.csv', 'calf')}
          </>
        );
      }
      case 'repro':
        return <ReproHealthTable events={data.health} tagOf={tagOf} onCow={setCow} />;
      case 'protocols':
        return <ProtocolsTab data={data} today={herd.today} tagOf={tagOf} />;
      case 'performance':
        return (
          <>
            <FigureGrid figures={herd.figures.map(fromBreeding)} />
            <Decomposition d={herd.decomposition} />
            <Card title={t('breed.alerts.repro')}>
              <AlertList alerts={herd.alerts} />
            </Card>
          </>
        );
      case 'review':
        return (
          <MonthlyReview area="breeding" date={herd.today} zone={herd.timezone} figures={herd.figures.map(fromBreeding)}
            extra={<Decomposition d={herd.decomposition} />} alerts={<AlertList alerts={herd.alerts} />} />
        );
    }
  };
  return (
    <div class="page health">
      {header}
      {note && <p class="success" role="status">{note}</p>}
      <TabBar label={t('breed.title')} tabs={TABS.map((id) => [id, t(`breed.tabs.${id}`)])} current={tab} onChoose={(id) => setTab(id as Tab)} />
      <div role="tabpanel" class="tab-panel">
        {panel()}
      </div>
      <Card title={t('treat.alerts', { n: herd.alerts.length })}>
        <AlertList alerts={herd.alerts} />
      </Card>
      {dialog && (
        <BreedingDialog
          animals={data.animals}
          events={[...data.breeding, ...latestServices(herd)]}
          initialType={dialog.type}
          initialTag={dialog.tag}
          onClose={() => setDialog(null)}
          onSaved={(tag) => {
            setDialog(null);
            setNote(t('breed.saved', { tag }));
            reload();
          }}
        />
      )}
      {calf && (
        <AddAnimalDialog
          initial={calfOf(calf.event, calf.tag)}
          onClose={() => setCalf(null)}
          onAdded={(tag) => {
            setCalf(null);
            setNote(t('animals.form.added', { tag }));
          }}
        />
      )}
      {cow && <CowTimeline tag={cow} onClose={() => setCow(null)} />}
    </div>
  );
}
