import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { SortTable, type Column } from '../ui/SortTable';
import { SectionNotReady } from '../ui/SectionScreen';
import { TabBar } from '../ui/TabBar';
import { recordsHealth } from './access';
import { choiceLabel } from './rules';
import { CampaignsTab } from './CampaignsTab';
import { CowTimeline } from './CowTimeline';
import { DoseDialog } from './DoseDialog';
import type { Dose, HealthData, Template } from './healthApi';
import { LotsTab } from './LotsTab';
import { daysBetween } from './rules';
import { farmToday } from '../ui/farmToday';
import { coverage, coverageStatusText, lotNotices, primaryDosesShown, type Coverage } from './vaccineRules';
import { useHealthData } from './useHealthData';
import { FigureGrid } from './FigureCard';
import { MonthlyReview } from './MonthlyReview';
import { getTasks, type TaskList } from './tasksApi';
import { useLoad } from '../ui/useLoad';
import { vaccineFigures } from './vaccineFigures';
import { scheduleWeeks } from './vaccineSchedule';
import { WeeklyActions } from './WeeklyActions';
import '../herd/herd.css';
import './health.css';

const TABS = ['overview', 'schedule', 'protocols', 'inventory', 'records', 'compliance', 'campaigns', 'review'] as const;
type Tab = (typeof TABS)[number];

export function Vaccination() {
  const { loaded, reload } = useHealthData(t('vacc.loadFailed'));
  const [tab, setTab] = useState<Tab>('overview');
  const [adding, setAdding] = useState(false);
  const [cow, setCow] = useState<string | null>(null);
  const header = (
    <PageHeader
      title={t('vacc.title')}
      actions={
        <>
          <a class="button" href={hrefOf('/health')}>
            {t('treat.back')}
          </a>
          {recordsHealth.value && (
            <button type="button" class="primary" onClick={() => setAdding(true)}>
              {t('treat.addEvent')}
            </button>
          )}
        </>
      }
    />
  );
  if (loaded.state !== 'loaded') return <SectionNotReady loaded={loaded} header={header} texts="vacc" onRetry={reload} />;
  const { data, withdrawals } = loaded.value;
  const today = withdrawals.today;
  const tags = new Map(data.animals.map((a) => [a.id, a.tag_id]));
  const tagOf = (id: string) => tags.get(id) ?? id;
  const notices = lotNotices(data.lots, today);
  return (
    <div class="page health">
      {header}
      <TabBar label={t('vacc.title')} tabs={TABS.map((id) => [id, t(`vacc.tabs.${id}`)])} current={tab} onChoose={(id) => setTab(id as Tab)} />
      <div role="tabpanel" class="tab-panel">
        {tab === 'overview' && <Overview data={data} />}
        {tab === 'schedule' && <Schedule />}
        {tab === 'protocols' && <Protocols templates={data.templates} />}
        {tab === 'inventory' && <LotsTab data={data} today={today} onAdded={reload} />}
        {tab === 'records' && <Records data={data} today={today} tagOf={tagOf} onCow={setCow} />}
        {tab === 'compliance' && <Compliance data={data} tagOf={tagOf} />}
        {tab === 'campaigns' && <CampaignsTab data={data} today={today} onChanged={reload} />}
        {tab === 'review' && <Review data={data} alerts={<Notices notices={notices} />} />}
      </div>
      <Card title={t('vacc.alerts', { n: notices.length })}>
        <Notices notices={notices} />
      </Card>
      {adding && (
        <DoseDialog
          data={data}
          onClose={() => setAdding(false)}
          onSaved={() => {
            setAdding(false);
            reload();
          }}
        />
      )}
      {cow && <CowTimeline tag={cow} onClose={() => setCow(null)} />}
    </div>
  );
}

function Notices({ notices }: { notices: ReturnType<typeof lotNotices> }) {
  if (notices.length === 0) return <p class="muted">{t('treat.noAlerts')}</p>;
  return (
    <ul class="alert-list">
      {notices.map((n) => (
        <li key={n.text} class={n.tone}>
          {n.text}
        </li>
      ))}
    </ul>
  );
}

// The four figures judge this week's vaccination jobs and the stock.
function useWeek() {
  return useLoad<TaskList>(() => getTasks('week', 'vaccination'), t('vacc.loadFailed')).loaded;
}

function Figures({ data }: { data: HealthData }) {
  const week = useWeek();
  if (week.state === 'loading') return <p class="muted">{t('vacc.loadingTasks')}</p>;
  if (week.state === 'failed') return <p class="error" role="alert">{week.message}</p>;
  return <FigureGrid figures={vaccineFigures(week.value.tasks, data.animals.length, data.lots, data.vaccinations, data.templates.length)} />;
}

function Review({ data, alerts }: { data: HealthData; alerts: ComponentChildren }) {
  const week = useWeek();
  if (week.state === 'loading') return <p class="muted">{t('vacc.loadingTasks')}</p>;
  if (week.state === 'failed') return <p class="error" role="alert">{week.message}</p>;
  const list = week.value;
  const figures = vaccineFigures(list.tasks, data.animals.length, data.lots, data.vaccinations, data.templates.length);
  return <MonthlyReview area="vaccination" date={farmToday(list.farmTimezone)} zone={list.farmTimezone} figures={figures} alerts={alerts} />;
}

type TabProps = { data: HealthData; today: string; tagOf: (id: string) => string };

function Overview({ data }: { data: HealthData }) {
  return (
    <div>
      <Figures data={data} />
      <WeeklyActions domain="vaccination" title={t('vacc.weekActions')} />
    </div>
  );
}

// The month's vaccination jobs of the core, in six weeks from this week's Monday.
function Schedule() {
  const { loaded } = useLoad<TaskList>(() => getTasks('month', 'vaccination'), t('vacc.loadFailed'));
  if (loaded.state === 'loading') return <p class="muted">{t('vacc.loadingTasks')}</p>;
  if (loaded.state === 'failed') return <p class="error" role="alert">{loaded.message}</p>;
  const list = loaded.value;
  return (
    <div class="weeks">
      {scheduleWeeks(list.tasks, farmToday(list.farmTimezone), list.farmTimezone).map((w) => (
        <Card key={w.from} title={`${w.from} – ${w.to}`}>
          {w.items.length === 0 ? (
            <p class="muted">{t('vacc.noDoses')}</p>
          ) : (
            <ul>
              {w.items.map((item) => (
                <li key={item.id} class={item.severity === 'overdue' ? 'stop' : item.severity === 'due' ? 'warn' : ''}>
                  {item.title} — {item.due}
                </li>
              ))}
            </ul>
          )}
        </Card>
      ))}
    </div>
  );
}

function Protocols({ templates }: { templates: Template[] }) {
  const dash = (v: number | null | undefined) => (v === null || v === undefined ? null : v);
  const columns: Column<Template>[] = [
    { label: t('vacc.prot.protocol'), value: (tp) => tp.name },
    { label: t('vacc.prot.disease'), value: (tp) => tp.target_disease },
    { label: t('vacc.prot.primary'), value: (tp) => primaryDosesShown(tp) },
    { label: t('vacc.prot.interval'), value: (tp) => dash(tp.primary_interval_days) },
    { label: t('vacc.prot.booster'), value: (tp) => dash(tp.dose_interval_days) },
    { label: t('vacc.prot.minAge'), value: (tp) => (tp.min_age_days === null ? null : t('vacc.prot.days', { n: tp.min_age_days })) },
    { label: t('vacc.prot.core'), value: (tp) => (tp.is_core ? t('vacc.prot.yes') : t('vacc.prot.no')) },
  ];
  const table = (title: string, rows: Template[], file: string) => (
    <>
      <h3>{title}</h3>
      <SortTable<Template> label={title} rows={rows} columns={columns} searchOf={(tp) => tp.name} searchHint={t('vacc.prot.search')} csvName={file} keyOf={(tp) => tp.id} />
    </>
  );
  return (
    <div>
      <p class="muted">{t('vacc.prot.intro')}</p>
      {table(t('vacc.prot.coreTitle'), templates.filter((tp) => tp.is_core), 'vaccine-core.csv')}
      {table(t('vacc.prot.riskTitle'), templates.filter((tp) => !tp.is_core), 'vaccine-risk.csv')}
    </div>
  );
}

function Records({ data, today, tagOf, onCow }: TabProps & { onCow: (tag: string) => void }) {
  const templates = new Map(data.templates.map((tp) => [tp.id, tp]));
  const statusLabel = (s: string) => (['given', 'scheduled', 'deferred'].includes(s) ? t(`vacc.rec.status.${s}`) : s);
  const columns: Column<Dose>[] = [
    { label: t('vacc.rec.given'), value: (d) => d.date_given },
    {
      label: t('treat.col.cow'),
      value: (d) => tagOf(d.animal_id),
      show: (d) => (
        <button type="button" class="link" onClick={() => onCow(tagOf(d.animal_id))}>
          {tagOf(d.animal_id)}
        </button>
      ),
    },
    { label: t('vacc.camp.vaccine'), value: (d) => (d.template_id ? (templates.get(d.template_id)?.target_disease ?? t('vacc.rec.unlinked')) : t('vacc.rec.unlinked')) },
    { label: t('vacc.camp.dose'), value: (d) => d.dose_number },
    { label: t('vacc.camp.lot'), value: (d) => d.lot_number },
    { label: t('vacc.camp.status'), value: (d) => (d.status ? statusLabel(d.status) : null) },
    { label: t('vacc.dialog.route'), value: (d) => (d.route ? choiceLabel('route', d.route) : d.route) },
    {
      label: t('vacc.dialog.nextDue'),
      value: (d) => d.next_due_date,
      show: (d) => {
        if (!d.next_due_date) return '—';
        const days = daysBetween(today, d.next_due_date);
        return <span class={days < 0 ? 'stop' : days <= 14 ? 'warn' : ''}>{d.next_due_date}</span>;
      },
    },
  ];
  return (
    <SortTable<Dose> label={t('vacc.tabs.records')} rows={data.vaccinations} columns={columns} searchOf={(d) => tagOf(d.animal_id)} searchHint={t('treat.searchCow')} csvName="vaccination-records.csv" keyOf={(d) => d.id} paged />
  );
}

function Compliance({ data, tagOf }: { data: HealthData; tagOf: (id: string) => string }) {
  const [shown, setShown] = useState<Coverage | null>(null);
  const rows = coverage(data.templates, data.animals, data.vaccinations);
  const columns: Column<Coverage>[] = [
    { label: t('vacc.prot.disease'), value: (c) => c.disease },
    { label: t('vacc.comp.covered'), value: (c) => `${c.covered} / ${c.eligible}` },
    { label: t('vacc.comp.percent'), value: (c) => c.percent },
    { label: t('vacc.camp.status'), value: (c) => coverageStatusText(c) },
    {
      label: t('vacc.comp.missing'),
      value: (c) => c.missing.length,
      show: (c) => (
        <button type="button" class="link" onClick={() => setShown(c)}>
          {t('vacc.comp.view', { n: c.missing.length })}
        </button>
      ),
    },
  ];
  return (
    <div>
      <SortTable<Coverage> label={t('vacc.tabs.compliance')} rows={rows} columns={columns} searchOf={(c) => c.disease} searchHint={t('vacc.prot.search')} csvName="vaccination-compliance.csv" keyOf={(c) => c.templateId} />
      {shown && (
        <p role="status">
          {t('vacc.comp.notUpToDate', { disease: shown.disease, n: shown.missing.length })} — {shown.missing.map(tagOf).join(', ')}
        </p>
      )}
    </div>
  );
}
