import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { SortTable, type Column } from '../ui/SortTable';
import { wordsText } from '../ui/words';
import type { BreedingAlert, HerdBreeding } from './breedingApi';
import { caseLabel } from './rules';
import { eventLabel, outcomeWords, statusKey, funnelEmpty, offsetText, stepStatus, SYNC_TEMPLATES, type FunnelCounts } from './breedingRules';
import { DetailNotes } from './DetailNotes';
import type { BreedingEvent, HealthData, HealthEvent, SyncStep } from './healthApi';
import { notesWords } from './notes';

// The pieces of the Breeding screen, each drawing what the core worked out.

const tagButton = (tag: string, onCow: (tag: string) => void) => (
  <button type="button" class="link" onClick={() => onCow(tag)}>
    {tag}
  </button>
);

// Date, Animal (opens the cow's timeline), Event, Outcome, Notes; on the
// Calving tab "Add the calf" as well.
export function EventTable(props: {
  events: BreedingEvent[];
  tagOf: (id: string) => string;
  csvName: string;
  onCow: (tag: string) => void;
  onCalf?: (e: BreedingEvent) => void;
}) {
  const columns: Column<BreedingEvent>[] = [
    { label: t('breed.col.date'), value: (e) => e.date },
    { label: t('breed.col.animal'), value: (e) => props.tagOf(e.animal_id), show: (e) => tagButton(props.tagOf(e.animal_id), props.onCow) },
    { label: t('breed.col.event'), value: (e) => eventLabel(e.event_type) },
    { label: t('breed.col.outcome'), value: (e) => outcomeWords(e.outcome) },
    { label: t('breed.col.notes'), value: (e) => notesWords(e.notes), show: (e) => <DetailNotes notes={e.notes} /> },
  ];
  const onCalf = props.onCalf;
  if (onCalf)
    columns.push({
      label: t('breed.calving.calf'),
      value: () => null,
      show: (e) => (
        <button type="button" onClick={() => onCalf(e)}>
          {t('breed.calving.addCalf')}
        </button>
      ),
    });
  return (
    <SortTable
      label={t('breed.title')}
      rows={props.events}
      columns={columns}
      searchOf={(e) => props.tagOf(e.animal_id)}
      searchHint={t('treat.searchCow')}
      csvName={props.csvName}
      keyOf={(e) => e.id}
      paged
    />
  );
}

const REPRO_TYPES = ['metritis', 'endometritis', 'retained_placenta', 'cystic_ovary', 'treatment'];

export function ReproHealthTable(props: { events: HealthEvent[]; tagOf: (id: string) => string; onCow: (tag: string) => void }) {
  const columns: Column<HealthEvent>[] = [
    { label: t('breed.col.date'), value: (e) => e.date },
    { label: t('breed.col.animal'), value: (e) => props.tagOf(e.animal_id), show: (e) => tagButton(props.tagOf(e.animal_id), props.onCow) },
    { label: t('breed.col.condition'), value: (e) => caseLabel(e.event_type) },
    { label: t('breed.col.notes'), value: (e) => notesWords(e.notes), show: (e) => <DetailNotes notes={e.notes} /> },
  ];
  return (
    <SortTable
      label={t('breed.tabs.repro')}
      rows={props.events.filter((e) => REPRO_TYPES.includes(e.event_type))}
      columns={columns}
      searchOf={(e) => props.tagOf(e.animal_id)}
      searchHint={t('treat.searchCow')}
      csvName="reproductive-health.csv"
      keyOf={(e) => e.id}
      paged
    />
  );
}

export function Funnel({ funnel }: { funnel: FunnelCounts }) {
  const stages: [keyof FunnelCounts, string][] = [
    ['fresh', 'breed.funnel.fresh'],
    ['eligible', 'breed.funnel.eligible'],
    ['bred', 'breed.funnel.bred'],
    ['pregnant', 'breed.funnel.pregnant'],
    ['dry', 'breed.funnel.dry'],
  ];
  return (
    <Card title={t('breed.funnel.title')}>
      <div class="figure-row funnel">
        {stages.map(([key, label]) => (
          <div class="figure" key={key} data-stage={key}>
            <span class="figure-value">{funnel[key]}</span>
            <span class="figure-label">{t(label)}</span>
          </div>
        ))}
      </div>
      {funnel.young_heifers > 0 && <p class="muted">{t('breed.funnel.young', { n: String(funnel.young_heifers) })}</p>}
      {funnelEmpty(funnel) && <p class="muted">{t('breed.funnel.empty')}</p>}
    </Card>
  );
}

// Who is in which state: the core's status of every active female.
export function HerdStatusTable({ herd, onCow }: { herd: HerdBreeding; onCow: (tag: string) => void }) {
  type Row = HerdBreeding['animals'][number];
  const columns: Column<Row>[] = [
    { label: t('breed.col.animal'), value: (a) => a.tag, show: (a) => tagButton(a.tag, onCow) },
    { label: t('breed.col.status'), value: (a) => (a.status ? t(statusKey(a.status)!) : null) },
    { label: t('breed.col.stage'), value: (a) => (a.stage ? t(`breed.funnel.${a.stage}`) : null) },
    { label: t('breed.col.dim'), value: (a) => a.dim },
    { label: t('breed.col.lastService'), value: (a) => a.last_service },
    { label: t('breed.col.expected'), value: (a) => a.expected_calving },
    { label: t('breed.col.dryOff'), value: (a) => a.dry_off_by },
  ];
  return (
    <Card title={t('breed.overview.herd')}>
      <SortTable label={t('breed.overview.herd')} rows={herd.animals} columns={columns} searchOf={(a) => a.tag}
        searchHint={t('treat.searchCow')} csvName="breeding-status.csv" keyOf={(a) => a.animal_id} paged />
    </Card>
  );
}

export function Decomposition({ d }: { d: HerdBreeding['decomposition'] }) {
  return (
    <Card title={t('breed.decomp.title')}>
      {d.eligible === 0 ? (
        <p class="muted">{t('breed.decomp.none')}</p>
      ) : (
        <>
          <div class="figure-row">
            <div class="figure"><span class="figure-value">{d.service_rate.toFixed(1)}%</span><span class="figure-label">{t('breed.decomp.service')}</span></div>
            <div class="figure"><span class="figure-value">{d.conception_rate.toFixed(1)}%</span><span class="figure-label">{t('breed.decomp.conception')}</span></div>
            <div class="figure"><span class="figure-value">{d.pregnancy_rate.toFixed(1)}%</span><span class="figure-label">{t('breed.decomp.pr')}</span></div>
          </div>
          <p>{t('breed.decomp.formula')}</p>
          <p class="muted">{t('breed.decomp.explain')}</p>
        </>
      )}
    </Card>
  );
}

export function AlertList({ alerts }: { alerts: BreedingAlert[] }) {
  if (alerts.length === 0) return <p class="muted">{t('breed.alerts.none')}</p>;
  return (
    <ul class="alert-list">
      {alerts.map((a, i) => (
        <li key={i} class={a.severity === 'overdue' ? 'stop' : 'warn'}>
          {wordsText(a)} ({a.tag}) {a.date}
        </li>
      ))}
    </ul>
  );
}

export function ProtocolsTab({ data, today, tagOf }: { data: HealthData; today: string; tagOf: (id: string) => string }) {
  const instances = new Map((data.syncInstances ?? []).map((i) => [i.id, i]));
  const templates = new Map((data.syncTemplates ?? []).map((s) => [s.id, s.name]));
  const steps = data.syncSteps ?? [];
  const instanceOf = (s: SyncStep) => instances.get(s.instance_id);
  const columns: Column<SyncStep>[] = [
    { label: t('breed.protocols.cow'), value: (s) => { const i = instanceOf(s); return i ? tagOf(i.animal_id) : null; } },
    { label: t('breed.protocols.protocol'), value: (s) => templates.get(instanceOf(s)?.template_id ?? '') ?? t('breed.protocols.sync') },
    { label: t('breed.protocols.step'), value: (s) => s.step_type },
    { label: t('breed.protocols.scheduled'), value: (s) => s.scheduled_date },
    { label: t('breed.protocols.status'), value: (s) => t(`breed.protocols.${stepStatus(s, today)}`) },
  ];
  return (
    <>
      <div class="cards">
        {SYNC_TEMPLATES.map((p) => (
          <Card key={p.name} title={p.name}>
            <p class="warn">{t('breed.protocols.vet')}</p>
            <ol>
              {p.steps.map(([label, hours, drug]) => (
                <li key={label}>
                  {t(`breed.sync.steps.${label}`)} · {offsetText(hours)} · {t(drug)}
                </li>
              ))}
            </ol>
            <button type="button" disabled>
              {t('breed.protocols.enrol')}
            </button>
          </Card>
        ))}
      </div>
      {steps.length > 0 && (
        <SortTable label={t('breed.tabs.protocols')} rows={steps} columns={columns} searchOf={(s) => { const i = instanceOf(s); return i ? tagOf(i.animal_id) : ''; }}
          searchHint={t('treat.searchCow')} csvName="sync-protocols.csv" keyOf={(s) => s.id} />
      )}
    </>
  );
}
