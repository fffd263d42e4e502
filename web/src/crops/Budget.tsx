import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { Dialog } from '../ui/Dialog';
import { SelectField } from '../ui/Select';
import { Card, Loading, PageHeader } from '../shell/Page';
import { ErrorText, Note, TextField } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { useSend } from '../ui/useSend';
import { linesOf, summary, toDraft, type DraftLine } from './budgetRules';
import { CATEGORIES, UNITS } from './catalogue';
import { CropTabs, PrintButton } from './CropTabs';
import { getBudgets, getDraft, getPlan, setup, type Budget as BudgetT, type CropInfo } from './cropsApi';
import { categoryText, cropName, dayText, monthShort, unitText } from './format';
import { grouped, nextSowingDate, rupees, seasonLabel } from './rules';
import './crops.css';

function BudgetForm({ budget, catalogue, today, onSaved, onClose }: {
  budget?: BudgetT; catalogue: CropInfo[]; today: string; onSaved: () => void; onClose: () => void;
}) {
  const first = catalogue[0];
  const [crop, setCrop] = useState(budget?.crop ?? first?.key ?? '');
  const info = catalogue.find((c) => c.key === crop);
  const [sow, setSow] = useState(budget?.planned_sow_on ?? nextSowingDate(today, first));
  const [acres, setAcres] = useState(budget ? String(budget.acres) : '');
  const [target, setTarget] = useState(budget ? String(budget.target_t_per_acre) : String(first?.t_per_acre ?? ''));
  const [season, setSeason] = useState(budget?.season_label ?? seasonLabel(sow, first));
  const [lines, setLines] = useState<DraftLine[]>(budget ? toDraft(budget.lines) : []);
  const [fill, setFill] = useState<{ ok: boolean; text: string } | null>(null);
  const { busy, note, send } = useSend(onSaved);
  const chooseCrop = (key: string) => {
    const c = catalogue.find((x) => x.key === key);
    const date = nextSowingDate(today, c);
    setCrop(key);
    setSow(date);
    setSeason(seasonLabel(date, c));
    setTarget(String(c?.t_per_acre ?? ''));
  };
  const chooseSow = (date: string) => {
    setSow(date);
    if (/^\d{4}-\d{2}-\d{2}$/.test(date)) setSeason(seasonLabel(date, info));
  };
  const fillFromLast = async () => {
    setFill(null);
    try {
      const d = await getDraft(crop, season);
      if (!d.from) setFill({ ok: false, text: t('crops.budget.noPast', { crop: info?.name ?? crop }) });
      else {
        setLines(toDraft(d.lines));
        setFill({ ok: true, text: t('crops.budget.filled', { season: d.from }) });
      }
    } catch (e) {
      setFill({ ok: false, text: messageOf(e, t('crops.budget.fillFailed')) });
    }
  };
  const set = (i: number, k: keyof DraftLine, v: string) => setLines(lines.map((l, j) => (j === i ? { ...l, [k]: v } : l)));
  const a = Number(acres) || 0;
  const tg = Number(target) || 0;
  const s = summary(linesOf(lines), a, tg);
  const save = (e: Event) => {
    e.preventDefault();
    void send(async () => {
      await setup('budget', { id: budget?.id, crop, season_label: season.trim(), planned_sow_on: sow, acres: acres.trim(), target_t_per_acre: target.trim(), lines: linesOf(lines) });
      return t('crops.budget.saved');
    }, t('crops.budget.saveFailed'));
  };
  return (
    <Dialog title={budget ? t('crops.budget.change') : t('crops.budget.new')} onClose={onClose}>
      <form onSubmit={save} noValidate class="budget-form">
        <p class="muted">{t('crops.budget.formHint')}</p>
        <SelectField label={t('crops.budget.crop')} name="budget-crop" value={crop} onValue={chooseCrop} options={catalogue.map((c) => [c.key, c.name])} />
        <TextField label={t('crops.budget.sow')} name="budget-sow" type="date" value={sow} onValue={chooseSow} />
        <TextField label={t('crops.budget.acres')} name="budget-acres" inputMode="decimal" value={acres} onValue={setAcres} />
        <TextField label={t('crops.budget.target')} name="budget-target" inputMode="decimal" value={target} onValue={setTarget} />
        <TextField label={t('crops.budget.season')} name="budget-season" value={season} maxLength={30} onValue={setSeason} />
        <button type="button" onClick={() => void fillFromLast()}>{t('crops.budget.fill')}</button>
        <Note note={fill} />
        <table class="crop-table budget-lines">
          <thead><tr>{['category', 'item', 'qty', 'unit', 'rate', 'day', 'rsAcre'].map((k) => <th key={k} scope="col">{t(`crops.budget.col.${k}`)}</th>)}<th /></tr></thead>
          <tbody>
            {lines.map((l, i) => (
              <tr key={i}>
                <td><select aria-label={t('crops.budget.col.category')} value={l.category} onChange={(e) => set(i, 'category', e.currentTarget.value)}>
                  {CATEGORIES.map((c) => <option key={c} value={c}>{categoryText(c, true)}</option>)}</select></td>
                <td><input aria-label={t('crops.budget.col.item')} value={l.item} maxLength={80} onInput={(e) => set(i, 'item', e.currentTarget.value)} /></td>
                <td><input aria-label={t('crops.budget.col.qty')} inputMode="decimal" value={l.qty} onInput={(e) => set(i, 'qty', e.currentTarget.value)} /></td>
                <td><select aria-label={t('crops.budget.col.unit')} value={l.unit} onChange={(e) => set(i, 'unit', e.currentTarget.value)}>
                  {UNITS.map((u) => <option key={u} value={u}>{unitText(u)}</option>)}</select></td>
                <td><input aria-label={t('crops.budget.col.rate')} inputMode="decimal" value={l.rate} onInput={(e) => set(i, 'rate', e.currentTarget.value)} /></td>
                <td><input aria-label={t('crops.budget.col.day')} inputMode="numeric" value={l.day} onInput={(e) => set(i, 'day', e.currentTarget.value)} /></td>
                <td>{rupees((Number(l.qty) || 0) * (Number(l.rate) || 0))}</td>
                <td><button type="button" aria-label={t('crops.budget.remove')} onClick={() => setLines(lines.filter((_, j) => j !== i))}>×</button></td>
              </tr>
            ))}
          </tbody>
        </table>
        <button type="button" class="link-button" onClick={() => setLines([...lines, { category: 'land_prep', item: '', qty: '1', unit: 'acre', rate: '', day: '0' }])}>
          {t('crops.budget.addLine')}
        </button>
        {a > 0 && (
          <p>
            {t('crops.budget.summary', { perAcre: rupees(s.perAcre), total: rupees(s.total), acres: a })}
            {s.perTonne !== null && t('crops.budget.summaryTonne', { perTonne: rupees(s.perTonne), target: tg })}
            {s.biggest && t('crops.budget.biggest', { category: categoryText(s.biggest) })}
          </p>
        )}
        <Note note={note} />
        <div class="actions">
          <button type="button" onClick={onClose}>{t('crops.cancel')}</button>
          <button type="submit" class="primary" disabled={busy || !(a > 0) || !(tg > 0) || season.trim() === ''}>{t('crops.budget.save')}</button>
        </div>
      </form>
    </Dialog>
  );
}

function BudgetCard({ b, catalogue, onChange, onDeleted }: { b: BudgetT; catalogue: CropInfo[]; onChange: () => void; onDeleted: () => void }) {
  const [asking, setAsking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const name = cropName(catalogue, b.crop);
  const sown = b.actual.acres > 0;
  const over = sown && b.actual.perAcre > b.totals.perAcre * 1.05;
  const largest = Math.max(1, ...b.totals.byMonth.map((m) => m.amount));
  const cats = [...new Set([...Object.keys(b.totals.byCategory), ...Object.keys(b.actual.perAcreByCategory)])];
  const remove = async () => {
    try {
      await setup('delete_budget', { id: b.id });
      onDeleted();
    } catch (e) {
      setAsking(false);
      setError(messageOf(e, t('crops.budget.saveFailed')));
    }
  };
  return (
    <Card title={t('crops.budget.cardTitle', { crop: name, season: b.season_label })} class="wide budget-card">
      <p class="muted">{t('crops.budget.cardLine', { acres: b.acres, t: b.target_t_per_acre, date: dayText(b.planned_sow_on) })}</p>
      <div class="actions no-print">
        <button type="button" onClick={onChange}>{t('crops.budget.changeButton')}</button>
        <button type="button" class="danger" onClick={() => setAsking(true)}>{t('crops.budget.delete')}</button>
      </div>
      <ErrorText text={error} />
      <dl class="crop-facts">
        <dt>{t('crops.budget.perAcre')}</dt><dd>{rupees(b.totals.perAcre)}</dd>
        <dt>{t('crops.budget.inAll')}</dt><dd>{rupees(b.totals.total)}</dd>
        <dt>{t('crops.budget.perTonne')}</dt><dd>{b.totals.perTonne === null ? '—' : rupees(b.totals.perTonne)}</dd>
        <dt>{t('crops.budget.actual')}</dt>
        <dd class={sown ? (over ? 'up' : 'down') : ''}>
          {sown ? `${rupees(b.actual.perAcre)} · ${t('crops.acres', { n: b.actual.acres })}${b.actual.tonnes > 0 ? ` · ${grouped(b.actual.tonnes / b.actual.acres)} t/acre` : ''}` : t('crops.budget.notSown')}
        </dd>
      </dl>
      {b.totals.byMonth.length > 0 && (
        <>
          <h3>{t('crops.budget.byMonth')}</h3>
          <ul class="month-bars">
            {b.totals.byMonth.map((m) => (
              <li key={m.month}>
                <span>{monthShort(Number(m.month.slice(5, 7)))} {m.month.slice(0, 4)}</span>
                <span class="bar-track"><span class="bar-fill" style={{ inlineSize: `${(m.amount / largest) * 100}%` }} /></span>
                <span>{rupees(m.amount)}</span>
              </li>
            ))}
          </ul>
        </>
      )}
      <table class="crop-table">
        <thead><tr><th scope="col">{t('crops.budget.rsPerAcre')}</th><th scope="col">{t('crops.budget.budget')}</th>
          {sown && <><th scope="col">{t('crops.budget.actualCol')}</th><th scope="col">{t('crops.budget.difference')}</th></>}</tr></thead>
        <tbody>
          {cats.map((c) => {
            const budget = b.acres > 0 ? Math.round((b.totals.byCategory[c] ?? 0) / b.acres) : 0;
            const actual = b.actual.perAcreByCategory[c] ?? 0;
            if (!(budget > 0) && actual === 0) return null;
            const diff = actual - budget;
            return (
              <tr key={c}>
                <th scope="row">{categoryText(c)}</th><td>{rupees(budget)}</td>
                {sown && <><td>{rupees(actual)}</td><td class={diff > 0 ? 'up' : diff < 0 ? 'down' : ''}>{diff > 0 ? '+' : ''}{rupees(diff)}</td></>}
              </tr>
            );
          })}
        </tbody>
      </table>
      {asking && (
        <Dialog title={t('crops.budget.deleteQuestion')} role="alertdialog" onClose={() => setAsking(false)}>
          <p>{t('crops.budget.deleteWarning', { crop: name, season: b.season_label })}</p>
          <div class="actions">
            <button type="button" autoFocus onClick={() => setAsking(false)}>{t('crops.cancel')}</button>
            <button type="button" class="danger" onClick={() => void remove()}>{t('crops.budget.deleteButton')}</button>
          </div>
        </Dialog>
      )}
    </Card>
  );
}

export function Budget() {
  const today = farmToday();
  const { loaded, reload } = useLoad(() => Promise.all([getBudgets(), getPlan()]), t('crops.loadFailed'));
  const [form, setForm] = useState<null | { budget?: BudgetT }>(null);
  const header = (
    <PageHeader title={t('crops.budget.title')} description={t('crops.budget.description')}
      actions={<><button type="button" class="primary no-print" onClick={() => setForm({})}>{t('crops.budget.new')}</button><PrintButton /></>} />
  );
  if (loaded.state === 'loading') return <div class="page">{header}<Loading /></div>;
  if (loaded.state === 'failed') return <div class="page">{header}<p class="error card" role="alert">{loaded.message}</p></div>;
  const [{ budgets }, plan] = loaded.value;
  return (
    <div class="page crops">
      {header}
      <CropTabs current="/crops/budget" money={plan.can.money} />
      {budgets.length === 0 ? (
        <Card title={t('crops.budget.none')}>
          <p class="muted">{t('crops.budget.noneHint')}</p>
          <button type="button" onClick={() => setForm({})}>{t('crops.budget.new')}</button>
        </Card>
      ) : (
        <div class="cards">
          {budgets.map((b) => <BudgetCard key={b.id} b={b} catalogue={plan.catalogue} onChange={() => setForm({ budget: b })} onDeleted={reload} />)}
        </div>
      )}
      {form && <BudgetForm budget={form.budget} catalogue={plan.catalogue} today={today}
        onSaved={() => { setForm(null); reload(); }} onClose={() => setForm(null)} />}
    </div>
  );
}
