import { useState } from 'preact/hooks';
import { t } from '../../i18n/locale';
import { today as farmToday } from '../../ui/today';
import { SelectField } from '../../ui/Select';
import { Card, PageHeader } from '../../shell/Page';
import { hrefOf } from '../../shell/router';
import { TextField } from '../../ui/Field';
import { TabBar } from '../../ui/TabBar';
import { useLoad } from '../../ui/useLoad';
import { AddCompany } from './AddCompany';
import { CardsTab } from './CardsTab';
import { DeliveriesTab } from './DeliveriesTab';
import { MatchingTab } from './MatchingTab';
import { getSales } from './salesApi';
import { addDays } from './salesRules';
import { SlipsTab } from './SlipsTab';
import './sales.css';

const TABS = ['deliveries', 'slips', 'matching', 'cards'] as const;
type Tab = (typeof TABS)[number];

// Milk sold to collecting companies: each day's delivery priced by the
// company's rate card, its payment slips checked against the deliveries,
// and the rate cards themselves.
export function MilkSales() {
  const today = farmToday();
  const [from, setFrom] = useState(addDays(today, -59));
  const [to, setTo] = useState(today);
  const [tab, setTab] = useState<Tab>('deliveries');
  const [chosen, setChosen] = useState<string | null>(null);
  const { loaded, reload } = useLoad(() => getSales(from, to), t('sales.loadFailed'), [from, to]);

  const header = (
    <PageHeader title={t('sales.title')} description={t('sales.description')}
      actions={<a class="button" href={hrefOf('/milk')}>{t('sales.back')}</a>} />
  );
  if (loaded.state !== 'loaded')
    return (
      <div class="page milk-sales">
        {header}
        {loaded.state === 'failed' ? <p class="error" role="alert">{loaded.message}</p> : <p class="muted">…</p>}
      </div>
    );
  const sales = loaded.value;
  const buyer = sales.buyers.find((b) => b.id === chosen) ?? sales.buyers[0] ?? null;
  const added = (id: string) => (setChosen(id), reload());

  return (
    <div class="page milk-sales">
      {header}
      <div class="sales-bar">
        {buyer ? (
          <SelectField label={t('sales.company')} name="company" value={buyer.id}
            options={sales.buyers.map((b) => [b.id, b.name])} onValue={setChosen} />
        ) : (
          <p class="muted">{t('sales.noBuyer')}</p>
        )}
        <AddCompany onAdded={added} />
        <TextField label={t('sales.from')} type="date" value={from} max={to} onValue={(v) => v && setFrom(v)} />
        <TextField label={t('sales.to')} type="date" value={to} min={from} max={today} onValue={(v) => v && setTo(v)} />
      </div>
      {!buyer ? (
        <Card title={t('sales.firstTitle')} description={t('sales.firstHint')} />
      ) : (
        <>
          <TabBar label={t('sales.title')} tabs={TABS.map((id) => [id, t(`sales.tabs.${id}`)])} current={tab} onChoose={(id) => setTab(id as Tab)} />
          <div role="tabpanel" class="tab-panel">
            {tab === 'deliveries' && <DeliveriesTab sales={sales} buyer={buyer} onSaved={reload} />}
            {tab === 'slips' && <SlipsTab sales={sales} buyer={buyer} onSaved={reload} />}
            {tab === 'matching' && <MatchingTab sales={sales} />}
            {tab === 'cards' && <CardsTab sales={sales} buyer={buyer} onSaved={reload} />}
          </div>
        </>
      )}
    </div>
  );
}
