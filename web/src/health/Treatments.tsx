import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { rupees } from '../finance/bookDates';
import { Card, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { SectionNotReady } from '../ui/SectionScreen';
import { TabBar } from '../ui/TabBar';
import { recordsHealth, seesMoney } from './access';
import { CaseTable } from './CaseTable';
import { CowTimeline } from './CowTimeline';
import { DrugLibrary } from './DrugLibrary';
import type { HealthData, Withdrawals } from './healthApi';
import { activeCases, daysBetween, plainDate, totalCost } from './rules';
import { TreatmentDialog } from './TreatmentDialog';
import { TreatmentCards, TreatmentReview } from './TreatmentFigures';
import { WeeklyActions } from './WeeklyActions';
import { useHealthData } from './useHealthData';
import { WithdrawalRegister } from './WithdrawalRegister';
import '../herd/herd.css';
import './health.css';

const TABS = ['overview', 'active', 'fresh', 'mastitis', 'lameness', 'withdrawal', 'history', 'protocols', 'review'] as const;
type Tab = (typeof TABS)[number];

function tabAsked(query: string): Tab {
  return new URLSearchParams(query).has('withdrawal') ? 'withdrawal' : 'overview';
}

export function Treatments({ query = '' }: { query?: string }) {
  const { loaded, reload } = useHealthData(t('treat.loadFailed'));
  const [tab, setTab] = useState<Tab>(tabAsked(query));
  const [adding, setAdding] = useState(false);
  const [cow, setCow] = useState<string | null>(null);
  const header = (
    <PageHeader
      title={t('treat.title')}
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
  if (loaded.state !== 'loaded') return <SectionNotReady loaded={loaded} header={header} texts="treat" onRetry={reload} />;
  const { data, withdrawals } = loaded.value;
  return (
    <div class="page health">
      {header}
      <TabBar
        label={t('treat.title')}
        tabs={TABS.map((id) => [id, t(`treat.tabs.${id}`)])}
        current={tab}
        onChoose={(id) => setTab(id as Tab)}
      />
      <div role="tabpanel" class="tab-panel">
        <TreatmentTab tab={tab} data={data} withdrawals={withdrawals} onCow={setCow} onChanged={reload} />
      </div>
      <AlertsCard withdrawals={withdrawals} />
      {adding && (
        <TreatmentDialog
          tags={data.animals.map((a) => a.tag_id)}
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

function AlertsCard({ withdrawals }: { withdrawals: Withdrawals }) {
  return (
    <Card title={t('treat.alerts', { n: withdrawals.warnings.length })}>
      <AlertItems withdrawals={withdrawals} />
    </Card>
  );
}

function AlertItems({ withdrawals }: { withdrawals: Withdrawals }) {
  const list = withdrawals.warnings;
  if (list.length === 0) return <p class="muted">{t('treat.noAlerts')}</p>;
  return (
    <ul class="alert-list">
      {list.map((w) => (
        <li key={w.id} class="stop">
          <strong>{w.tag}</strong>{' '}
          {w.rule === 'WITHDRAWAL_MILK'
            ? `${t('treat.firstSafe')} ${plainDate(w.due_date, withdrawals.timezone)} ${w.details.first_safe_milking_time ?? ''}`
            : `${t('treat.meatSafe')} ${plainDate(w.due_date, withdrawals.timezone)}`}
        </li>
      ))}
    </ul>
  );
}

function TreatmentTab(props: {
  tab: Tab;
  data: HealthData;
  withdrawals: Withdrawals;
  onCow: (tag: string) => void;
  onChanged: () => void;
}) {
  const { data, withdrawals, onCow } = props;
  const tags = new Map(data.animals.map((a) => [a.id, a.tag_id]));
  const tagOf = (id: string) => tags.get(id) ?? id;
  const today = withdrawals.today;
  const table = (label: string, events: HealthData['health'], csvName: string, extra?: 'scc' | 'loco') => (
    <CaseTable label={label} events={events} tagOf={tagOf} money={seesMoney.value} csvName={csvName} extra={extra} onCow={onCow} />
  );
  switch (props.tab) {
    case 'overview':
      return <Overview data={data} withdrawals={withdrawals} />;
    case 'active':
      return table(t('treat.tabs.active'), activeCases(data.health, today), 'treatments-active.csv');
    case 'fresh': {
      const calved = data.breeding.filter((b) => b.event_type === 'calving');
      const fresh = new Set(calved.filter((b) => inLastDays(b.date, today, 21)).map((b) => b.animal_id));
      const removals = calved.filter((b) => inLastDays(b.date, today, 30) && b.outcome === 'dried_up').length;
      const ketosis = data.health.filter((e) => e.event_type === 'ketosis' || (e.notes ?? '').toLowerCase().includes('ketosis')).length;
      return (
        <div>
          <div class="figure-row">
            <Figure label={t('treat.fresh.cows')} value={fresh.size} />
            <Figure label={t('treat.fresh.ketosis')} value={ketosis} />
            <Figure label={t('treat.fresh.removalsMark')} value={removals} />
          </div>
          <p>{t('treat.fresh.line', { n: fresh.size })}</p>
          <p class="muted">{t('treat.fresh.reminder')}</p>
          {table(t('treat.tabs.fresh'), data.health.filter((e) => fresh.has(e.animal_id)), 'fresh-cow.csv')}
        </div>
      );
    }
    case 'mastitis':
      return table(t('treat.tabs.mastitis'), data.health.filter((e) => e.event_type === 'mastitis'), 'mastitis.csv', 'scc');
    case 'lameness':
      return table(t('treat.tabs.lameness'), data.health.filter((e) => e.event_type === 'lameness'), 'lameness.csv', 'loco');
    case 'withdrawal':
      return <WithdrawalRegister withdrawals={withdrawals} events={data.health} onCow={onCow} />;
    case 'history':
      return (
        <div>
          {seesMoney.value && (
            <p>
              {t('treat.history.total')}
              <strong>{rupees(totalCost(data.health))}</strong>
            </p>
          )}
          {table(t('treat.tabs.history'), data.health, 'treatments-history.csv')}
        </div>
      );
    case 'protocols':
      return <DrugLibrary products={data.products} onAdded={props.onChanged} />;
    case 'review':
      return <TreatmentReview alerts={<AlertItems withdrawals={withdrawals} />} />;
  }
}

function inLastDays(date: string, today: string, days: number): boolean {
  const age = daysBetween(date, today);
  return age >= 0 && age <= days;
}

function Figure({ label, value }: { label: string; value: number | string }) {
  return (
    <div class="figure">
      <span class="figure-value">{value}</span>
      <span class="figure-label">{label}</span>
    </div>
  );
}

function Overview({ data, withdrawals }: { data: HealthData; withdrawals: Withdrawals }) {
  const today = withdrawals.today;
  const month = data.health.filter((e) => inLastDays(e.date, today, 30));
  const underWithdrawal = new Set(withdrawals.warnings.map((w) => w.animal_id)).size;
  return (
    <>
      <WeeklyActions domain="treatment" title={t('treat.weekActions')} />
      <TreatmentCards />
      <div class="figure-row">
        <Figure label={t('treat.overview.cases30')} value={month.length} />
        <Figure label={t('treat.overview.active')} value={activeCases(data.health, today).length} />
        <Figure label={t('treat.overview.withdrawal')} value={underWithdrawal} />
        {seesMoney.value && <Figure label={t('treat.overview.cost30')} value={rupees(totalCost(month))} />}
      </div>
    </>
  );
}
