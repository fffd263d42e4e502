import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { TextField } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { CropTabs, PrintButton } from './CropTabs';
import { getAccounts, getPlan, type Accounts as Figures, type CropInfo } from './cropsApi';
import { categoryText, cropName, dayText } from './format';
import { changeText, farmingYear, grouped, rupees } from './rules';
import './crops.css';

// Whether the period's money in and out of the fields balances, and the
// check line's words.
export function checkLine(a: Figures, today: string): { ok: boolean; differs: boolean } {
  const into = a.spent.reduce((s, x) => s + x.intoField, 0);
  const harvested = Object.values(a.harvested).reduce((s, x) => s + x, 0);
  const gap = a.standingOpening + into - a.standingClosing - harvested - a.lost;
  const listed = a.standing.reduce((s, x) => s + x.held, 0);
  return { ok: Math.abs(gap) < 1, differs: Math.abs(a.growingCropsInBooks - listed) >= 1 && a.to >= today };
}

function Figures({ a, today, catalogue }: { a: Figures; today: string; catalogue: CropInfo[] }) {
  const into = a.spent.reduce((s, x) => s + x.intoField, 0);
  const direct = a.spent.reduce((s, x) => s + x.direct, 0);
  const lastYear = a.spent.reduce((s, x) => s + x.lastYear, 0);
  const harvested = Object.values(a.harvested).reduce((s, x) => s + x, 0);
  const sold = a.sales.fodder + a.sales.grain + a.sales.straw;
  const check = checkLine(a, today);
  return (
    <>
      <div class="figure-row">
        <Card title={t('crops.accounts.spent')}>
          <p class="figure">{rupees(into + direct)}</p>
          <p class="muted">{lastYear !== 0 ? t('crops.accounts.spentLast', { amount: rupees(lastYear) }) : t('crops.accounts.spentHint')}</p>
        </Card>
        <Card title={t('crops.accounts.harvested')}>
          <p class="figure">{rupees(harvested)}</p>
          <p class="muted">{a.tonnes > 0 ? t('crops.accounts.harvestedHint', { t: grouped(a.tonnes), rate: rupees(harvested / a.tonnes) }) : t('crops.accounts.nothingCut')}</p>
        </Card>
        <Card title={t('crops.accounts.inField')}>
          <p class="figure">{rupees(a.standingClosing)}</p>
          <p class="muted">{t('crops.accounts.inFieldHint', { to: dayText(a.to), opening: rupees(a.standingOpening) })}</p>
        </Card>
        <Card title={t('crops.accounts.net')} class={a.lost > 0 ? 'warn' : ''}>
          <p class="figure">{rupees(a.netCost)}</p>
          <p class="muted">{t('crops.accounts.netHint')}{a.acresCropped > 0 ? t('crops.accounts.acres', { n: grouped(a.acresCropped, 2) }) : ''}</p>
        </Card>
      </div>
      <p class={check.ok ? 'success check-line' : 'warning check-line'}>
        {t('crops.accounts.check', {
          opening: rupees(a.standingOpening), into: rupees(into), closing: rupees(a.standingClosing), harvested: rupees(harvested),
          lost: rupees(a.lost), books: rupees(a.growingCropsInBooks), differs: check.differs ? t('crops.accounts.differs') : '',
        })}
      </p>
      <Card title={t('crops.accounts.byCategory')} description={t('crops.accounts.byCategoryHint')} class="wide">
        {a.spent.length === 0 ? <p class="muted">{t('crops.accounts.noSpending')}</p> : (
          <table class="crop-table">
            <thead><tr>{['category', 'period', 'late', 'lastYear', 'change'].map((k) => <th key={k} scope="col">{t(`crops.accounts.col.${k}`)}</th>)}</tr></thead>
            <tbody>
              {a.spent.map((s) => {
                const now = s.intoField + s.direct;
                return (
                  <tr key={s.category}>
                    <th scope="row">{categoryText(s.category)}</th><td>{rupees(now)}</td>
                    <td>{s.direct !== 0 ? rupees(s.direct) : '—'}</td><td>{s.lastYear !== 0 ? rupees(s.lastYear) : '—'}</td>
                    <td>{s.lastYear !== 0 ? changeText(Math.round(((now - s.lastYear) / s.lastYear) * 100)) : '—'}</td>
                  </tr>
                );
              })}
              <tr class="total"><th scope="row">{t('crops.accounts.total')}</th><td>{rupees(into + direct)}</td><td>{direct ? rupees(direct) : '—'}</td><td>{lastYear ? rupees(lastYear) : '—'}</td><td /></tr>
            </tbody>
          </table>
        )}
      </Card>
      <Card title={t('crops.accounts.costIncome')} description={t('crops.accounts.costIncomeHint')} class="wide">
        <table class="crop-table">
          <tbody>
            {Object.entries(a.harvested).map(([c, v]) => <tr key={c}><th scope="row">{categoryText(c)}</th><td>{rupees(v)}</td></tr>)}
            <tr class="total"><th scope="row">{t('crops.accounts.harvested')}</th><td>{rupees(harvested)}</td></tr>
            <tr><th scope="row">{t('crops.accounts.lost')}</th><td class={a.lost > 0 ? 'up' : ''}>{rupees(a.lost)}</td></tr>
            <tr><th scope="row">{t('crops.accounts.lateBills')}</th><td>{rupees(direct)}</td></tr>
            <tr><th scope="row">{t('crops.accounts.lessFodder')}</th><td>({rupees(a.sales.fodder)})</td></tr>
            <tr><th scope="row">{t('crops.accounts.lessGrain')}</th><td>({rupees(a.sales.grain)})</td></tr>
            <tr><th scope="row">{t('crops.accounts.lessStraw')}</th><td>({rupees(a.sales.straw)})</td></tr>
            <tr class="total"><th scope="row">{t('crops.accounts.net')}</th><td>{rupees(a.netCost)}</td></tr>
            {sold > 0 && a.tonnes > 0 && <tr><th scope="row">{t('crops.accounts.perTonneCut')}</th><td>{rupees(a.netCost / a.tonnes)}</td></tr>}
          </tbody>
        </table>
      </Card>
      <Card title={t('crops.accounts.standing', { to: dayText(a.to) })} description={t('crops.accounts.standingHint')} class="wide">
        {a.standing.length === 0 ? <p class="muted">{t('crops.accounts.nothingStanding')}</p> : (
          <table class="crop-table">
            <thead><tr>{['crop', 'field', 'season', 'acres', 'harvest', 'soFar', 'perAcre'].map((k) => <th key={k} scope="col">{t(`crops.accounts.col.${k}`)}</th>)}</tr></thead>
            <tbody>
              {a.standing.map((s) => (
                <tr key={s.sowing_id}>
                  <th scope="row"><a href={hrefOf(`/crops/${s.sowing_id}`)}>{cropName(catalogue, s.crop)}</a></th>
                  <td>{s.field_name}</td><td>{s.season_label}</td><td>{grouped(s.acres, 2)}</td>
                  <td>{dayText(s.planned_harvest_on)}{s.planned_harvest_on && s.planned_harvest_on < a.to && <span class="warning">{t('crops.accounts.past')}</span>}</td>
                  <td>{rupees(s.held)}</td><td>{rupees(s.acres > 0 ? s.held / s.acres : 0)}</td>
                </tr>
              ))}
              <tr class="total"><th scope="row">{t('crops.accounts.total')}</th><td colSpan={4} /><td>{rupees(a.standingClosing)}</td><td /></tr>
            </tbody>
          </table>
        )}
      </Card>
      <Card title={t('crops.accounts.suppliers')} description={t('crops.accounts.suppliersHint')} class="wide">
        {a.payables.length === 0 ? <p class="muted">{t('crops.accounts.noSuppliers')}</p> : (
          <table class="crop-table">
            <thead><tr>{['supplier', 'bills', 'owed'].map((k) => <th key={k} scope="col">{t(`crops.accounts.col.${k}`)}</th>)}</tr></thead>
            <tbody>
              {a.payables.map((p) => (
                <tr key={p.id}>
                  <th scope="row"><a href={hrefOf(`/finance/parties/${p.id}`)}>{p.name}</a></th>
                  <td>{rupees(p.spentInPeriod)}</td><td class={p.owed > 0 ? 'warning' : ''}>{p.owed > 0 ? rupees(p.owed) : '—'}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
      </Card>
    </>
  );
}

export function Accounts() {
  const today = farmToday();
  const [period, setPeriod] = useState(farmingYear(today));
  const { loaded } = useLoad(() => Promise.all([getAccounts(period.from, period.to), getPlan()]), t('crops.loadFailed'), [period.from, period.to]);
  const month = { from: `${today.slice(0, 7)}-01`, to: today };
  const header = <PageHeader title={t('crops.tabs.accounts')} description={t('crops.accounts.description')} actions={<PrintButton />} />;
  const [from, setFrom] = useState(period.from);
  const [to, setTo] = useState(period.to);
  const choose = (p: { from: string; to: string }) => {
    setFrom(p.from);
    setTo(p.to);
    setPeriod(p);
  };
  return (
    <div class="page crops">
      {header}
      {loaded.state === 'loaded' && <CropTabs current="/crops/accounts" money={loaded.value[1].can.money} />}
      <div class="inline-form no-print">
        <button type="button" onClick={() => choose(farmingYear(today))}>{t('crops.accounts.thisYear')}</button>
        <button type="button" onClick={() => choose(farmingYear(today, 1))}>{t('crops.accounts.lastYear')}</button>
        <button type="button" onClick={() => choose(month)}>{t('crops.accounts.thisMonth')}</button>
        <TextField label={t('crops.accounts.from')} name="accounts-from" type="date" value={from} onValue={setFrom} />
        <TextField label={t('crops.accounts.to')} name="accounts-to" type="date" value={to} onValue={setTo} />
        <button type="button" disabled={!from || !to || from > to} onClick={() => setPeriod({ from, to })}>{t('crops.accounts.show')}</button>
      </div>
      {loaded.state === 'loading' && <Loading />}
      {loaded.state === 'failed' && <p class="error card" role="alert">{loaded.message}</p>}
      {loaded.state === 'loaded' && <Figures a={loaded.value[0]} today={today} catalogue={loaded.value[1].catalogue} />}
    </div>
  );
}
