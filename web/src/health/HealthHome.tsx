import { useRef, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { farmToday } from '../ui/farmToday';
import { SectionNotReady } from '../ui/SectionScreen';
import { useLoad } from '../ui/useLoad';
import { recordsHealth } from './access';
import { BreedingDialog } from './BreedingDialog';
import { DoNotSellCard } from './DoNotSellCard';
import { DoseDialog } from './DoseDialog';
import { getHealthData, type HealthData } from './healthApi';
import { JobList } from './JobList';
import { doneDialog, jobRows, weekCounts, weekCountText, type Area, type JobRow } from './jobs';
import { shortDate } from './rules';
import { getTasks, type TaskList } from './tasksApi';
import { TreatmentDialog } from './TreatmentDialog';
import './health.css';

type Open =
  | { area: 'breeding'; type: 'heat' | 'service' | 'pregnancy_check' | 'calving'; tag?: string }
  | { area: 'treatment'; eventType?: string; tag?: string }
  | { area: 'vaccination'; dose: number; tag?: string };

interface Loaded {
  list: TaskList;
  data: HealthData;
  today: string;
  rows: JobRow[];
}

async function loadHome(): Promise<Loaded> {
  const [list, data] = await Promise.all([getTasks('month'), getHealthData()]);
  const today = farmToday(list.farmTimezone);
  return { list, data, today, rows: jobRows(list.tasks, list.tags, today, list.farmTimezone) };
}

// Each item's words are a catalogue key.
const ADD_RECORD: [key: string, open: Open][] = [
  ['health.add.heat', { area: 'breeding', type: 'heat' }],
  ['health.add.service', { area: 'breeding', type: 'service' }],
  ['health.add.pregnancy_check', { area: 'breeding', type: 'pregnancy_check' }],
  ['health.add.treatment', { area: 'treatment' }],
  ['health.add.fresh_screen', { area: 'treatment', eventType: 'fresh_screen' }],
  ['health.add.vaccination', { area: 'vaccination', dose: 1 }],
];

// The way into health: what to record, what must not be sold, the jobs of
// the month and each area's screen with this week's count.
export function HealthHome() {
  const { loaded, reload } = useLoad(loadHome, t('health.loadFailed'));
  const [open, setOpen] = useState<Open | null>(null);
  const [menu, setMenu] = useState(false);
  const [note, setNote] = useState<string | null>(null);
  const [saves, setSaves] = useState(0);
  const today = loaded.state === 'loaded' ? loaded.value.today : null;
  const header = (
    <PageHeader
      title={t('health.title')}
      description={today ? shortDate(today) : undefined}
      actions={loaded.state === 'loaded' && recordsHealth.value && <AddRecordMenu open={menu} onToggle={() => setMenu(!menu)} onChoose={(o) => { setMenu(false); setOpen(o); }} />}
    />
  );
  if (loaded.state !== 'loaded') return <SectionNotReady loaded={loaded} header={header} texts="health" onRetry={reload} />;
  const { data, rows } = loaded.value;
  const saved = (tag: string) => {
    setOpen(null);
    setNote(tag ? t('health.savedFor', { tag }) : t('health.saved'));
    setSaves((n) => n + 1);
    reload();
  };
  return (
    <div class="page health health-home">
      {header}
      {note && (
        <p class="success" role="status">
          {note}
        </p>
      )}
      <DoNotSellCard version={saves} />
      <Card title={t('health.jobs')} class="jobs-card">
        <JobList
          rows={rows}
          onDone={(task, animal) => {
            setOpen({ ...doneDialog(task), tag: animal.tag });
          }}
        />
      </Card>
      <RecordsAndReports counts={weekCounts(rows)} />
      {open?.area === 'breeding' && (
        <BreedingDialog animals={data.animals} events={data.breeding} initialType={open.type} initialTag={open.tag}
          onClose={() => setOpen(null)} onSaved={saved} />
      )}
      {open?.area === 'treatment' && (
        <TreatmentDialog tags={data.animals.map((a) => a.tag_id)} initialTag={open.tag} initialType={open.eventType} onClose={() => setOpen(null)} onSaved={() => saved(open.tag ?? '')} />
      )}
      {open?.area === 'vaccination' && (
        <DoseDialog data={data} dose={open.dose} initialTag={open.tag} onClose={() => setOpen(null)} onSaved={() => saved(open.tag ?? '')} />
      )}
    </div>
  );
}

function AddRecordMenu(props: { open: boolean; onToggle: () => void; onChoose: (o: Open) => void }) {
  const toggle = useRef<HTMLButtonElement>(null);
  // The dialog gives focus back to what had it; the menu item is gone by then.
  const choose = (o: Open) => {
    toggle.current?.focus();
    props.onChoose(o);
  };
  return (
    <div class="add-record">
      <button ref={toggle} type="button" class="primary" aria-expanded={props.open} aria-controls="add-record-menu" onClick={props.onToggle}>
        {t('health.add.title')}
      </button>
      {props.open && (
        <ul id="add-record-menu" class="add-record-menu" onKeyDown={(e) => e.key === 'Escape' && props.onToggle()}>
          {ADD_RECORD.map(([label, o]) => (
            <li key={label}>
              <button type="button" onClick={() => choose(o)}>
                {t(label)}
              </button>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

const AREAS: [Area, string, string][] = [
  ['breeding', 'breed.title', '/health/breeding'],
  ['vaccination', 'vacc.title', '/health/vaccination'],
  ['treatments', 'treat.title', '/health/treatments'],
];

function RecordsAndReports({ counts }: { counts: Record<Area, number> }) {
  return (
    <Card title={t('health.records.title')} description={t('health.records.description')} class="records-reports">
      <ul class="area-links">
        {AREAS.map(([area, title, path]) => (
          <li key={area}>
            <a href={hrefOf(path)}>
              <strong>{t(title)}</strong>
              <span class="muted">{weekCountText(counts[area])}</span>
            </a>
          </li>
        ))}
      </ul>
    </Card>
  );
}
