import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { SelectField } from '../ui/Select';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf, navigate } from '../shell/router';
import { Note, TextField } from '../ui/Field';
import { useLoad } from '../ui/useLoad';
import { useSend } from '../ui/useSend';
import { STEP_KINDS } from './catalogue';
import { CostForm } from './CostForm';
import { AbandonForm, CutForm, SaleForm } from './CutForms';
import { getPlan, getSowing, setup, type SowingPage, type Step } from './cropsApi';
import { cropName, dayText, kindText, lateText, statusText } from './format';
import { CostSheet, RecordLists } from './RecordLists';
import { daysBetween, grouped, rupees, stepDate } from './rules';
import './crops.css';

type Form = null | { kind: 'cost'; step?: Step } | { kind: 'cut' } | { kind: 'sale' } | { kind: 'abandon' };

function PlanCard({ page, today, onSaved }: { page: SowingPage; today: string; onSaved: () => void }) {
  const s = page.sowing;
  const [sownOn, setSownOn] = useState(s.planned_sow_on <= today ? s.planned_sow_on : today);
  const [planned, setPlanned] = useState(s.planned_sow_on);
  const { busy, note, send } = useSend(onSaved);
  const open = s.status === 'planned' || s.status === 'active';
  return (
    <Card title={t('crops.page.plan')} class="no-print">
      <dl class="crop-facts">
        <dt>{t('crops.page.plannedSow')}</dt><dd>{dayText(s.planned_sow_on)}</dd>
        <dt>{t('crops.page.plannedHarvest')}</dt><dd>{dayText(s.planned_harvest_on)}</dd>
        <dt>{t('crops.page.expected')}</dt><dd>{s.expected_t_per_acre ?? '—'}</dd>
      </dl>
      {page.can.manage && s.status === 'planned' && (
        <form onSubmit={(e) => { e.preventDefault(); void send(async () => { await setup('edit_sowing', { sowing_id: s.id, planned_sow_on: planned }); return t('crops.page.planSaved'); }, t('crops.saveFailed')); }}>
          <TextField label={t('crops.page.plannedSow')} name="planned-sow" type="date" value={planned} onValue={setPlanned} />
          <div class="actions">
            <button type="submit" disabled={busy}>{t('crops.page.savePlan')}</button>
            <button type="button" class="danger" disabled={busy}
              onClick={() => void send(async () => { await setup('delete_sowing', { sowing_id: s.id }); navigate('/crops'); return t('crops.page.removed'); }, t('crops.saveFailed'))}>
              {t('crops.page.remove')}
            </button>
          </div>
        </form>
      )}
      {page.can.work && open && !s.sown_on && (
        <form onSubmit={(e) => { e.preventDefault(); void send(async () => { await setup('sown', { sowing_id: s.id, date: sownOn }); return t('crops.page.sownSaved'); }, t('crops.saveFailed')); }}>
          <TextField label={t('crops.page.sownOn')} name="sown-on" type="date" max={today} value={sownOn} onValue={setSownOn}
            hint={t('crops.page.sownHint')} />
          <div class="actions"><button type="submit" class="primary" disabled={busy}>{t('crops.page.sown')}</button></div>
        </form>
      )}
      <Note note={note} />
    </Card>
  );
}

function StepsCard({ page, today, onSaved, onCost }: { page: SowingPage; today: string; onSaved: () => void; onCost: (s: Step) => void }) {
  const s = page.sowing;
  const [label, setLabel] = useState('');
  const [day, setDay] = useState('');
  const [kind, setKind] = useState('other');
  const { busy, note, send } = useSend(onSaved);
  const open = s.status === 'planned' || s.status === 'active';
  const mark = (step: Step, status: string) =>
    void send(async () => { await setup('step', { step_id: step.id, status, date: today }); return t('crops.page.stepSaved'); }, t('crops.saveFailed'));
  return (
    <Card title={t('crops.page.steps')} class="wide">
      <ul class="crop-list steps">
        {page.steps.map((step) => {
          const date = stepDate(s, step);
          const late = daysBetween(date, today);
          return (
            <li key={step.id} class={`step-${step.status} ${open && step.status === 'planned' && late > 0 ? 'late' : ''}`}>
              <span><strong>{step.label}</strong> <span class="muted">{kindText(step.kind)}</span></span>
              <span>
                {dayText(date)}
                {step.status === 'planned' && open && late >= -7 && ` · ${lateText(late)}`}
                {step.status === 'done' && ` · ${t('crops.page.doneOn', { date: dayText(step.done_on) })}`}
                {step.status === 'skipped' && ` · ${t('crops.page.skipped')}`}
              </span>
              <span class="row-actions no-print">
                {page.can.work && open && step.kind !== 'cut' && step.status === 'planned' && (
                  <>
                    <button type="button" onClick={() => mark(step, 'done')}>{t('crops.todo.done')}</button>
                    <button type="button" onClick={() => mark(step, 'skipped')}>{t('crops.page.skip')}</button>
                  </>
                )}
                {page.can.work && step.status !== 'planned' && step.kind !== 'cut' && (
                  <button type="button" class="link-button" onClick={() => mark(step, 'planned')}>{t('crops.page.reopen')}</button>
                )}
                {page.can.money && step.kind !== 'cut' && (
                  <button type="button" class="link-button" onClick={() => onCost(step)}>{t('crops.page.addCost')}</button>
                )}
              </span>
            </li>
          );
        })}
      </ul>
      {page.can.manage && open && (
        <form class="inline-form no-print" onSubmit={(e) => {
          e.preventDefault();
          void send(async () => { await setup('add_step', { sowing_id: s.id, label: label.trim(), day_offset: day.trim(), kind }); setLabel(''); setDay(''); return t('crops.page.stepAdded'); }, t('crops.saveFailed'));
        }}>
          <SelectField label={t('crops.page.stepKind')} name="step-kind" value={kind} onValue={setKind} options={STEP_KINDS.map((k) => [k, kindText(k)])} />
          <TextField label={t('crops.page.stepLabel')} name="step-label" value={label} maxLength={120} onValue={setLabel} />
          <TextField label={t('crops.page.stepDay')} name="step-day" inputMode="numeric" value={day} onValue={setDay} hint={t('crops.page.stepDayHint')} />
          <div class="actions"><button type="submit" disabled={busy || label.trim() === ''}>{t('crops.page.addStep')}</button></div>
        </form>
      )}
      <Note note={note} />
    </Card>
  );
}

export function CropPage({ id }: { id: string }) {
  const today = farmToday();
  const { loaded, reload } = useLoad(() => Promise.all([getSowing(id), getPlan()]), t('crops.loadFailed'), [id]);
  const [form, setForm] = useState<Form>(null);
  if (loaded.state === 'loading') return <div class="page"><Loading /></div>;
  if (loaded.state === 'failed')
    return <div class="page"><PageHeader title={t('nav.crops')} /><p class="error card" role="alert">{loaded.message}</p><a href={hrefOf('/crops')}>{t('crops.page.back')}</a></div>;
  const [page, plan] = loaded.value;
  const s = page.sowing;
  const name = cropName(plan.catalogue, s.crop);
  const kg = page.cuts.reduce((a, c) => (c.kind === 'cut' ? a + c.kg : a), 0);
  const tonnes = kg / 1000;
  const cost = page.costs.reduce((a, c) => a + c.amount, 0);
  const held = Object.values(page.held).reduce((a, b) => a + b, 0);
  const open = s.status === 'planned' || s.status === 'active';
  const done = () => {
    setForm(null);
    reload();
  };
  return (
    <div class="page crop-page">
      <PageHeader title={name}
        description={`${s.field_name ?? ''} · ${t('crops.acres', { n: s.acres })} · ${s.season_label} · ${statusText(s.status)}`}
        actions={<a href={hrefOf('/crops')} class="no-print">{t('crops.page.back')}</a>} />
      <div class="cards">
        <Card title={t('crops.page.figures')} class="crop-figures">
          <dl class="crop-facts">
            {page.can.money && <><dt>{t('crops.page.costSoFar')}</dt><dd data-figure="cost">{rupees(cost)}</dd></>}
            <dt>{t('crops.page.cutSoFar')}</dt>
            <dd data-figure="cut">{t('crops.page.cutOf', { t: grouped(tonnes), expected: grouped((s.expected_t_per_acre ?? 0) * s.acres) })}</dd>
            {page.can.money && <><dt>{t('crops.page.held')}</dt><dd data-figure="held">{rupees(held)}</dd></>}
          </dl>
          <div class="actions no-print">
            {page.can.money && <button type="button" onClick={() => setForm({ kind: 'cost' })}>{t('crops.cost.add')}</button>}
            {page.can.work && open && <button type="button" onClick={() => setForm({ kind: 'cut' })}>{s.crop === 'wheat' ? t('crops.cut.harvest') : t('crops.cut.title')}</button>}
            {page.can.money && <button type="button" onClick={() => setForm({ kind: 'sale' })}>{t('crops.sale.title')}</button>}
            {page.can.manage && open && <button type="button" class="danger" onClick={() => setForm({ kind: 'abandon' })}>{t('crops.abandon.title')}</button>}
          </div>
        </Card>
        <PlanCard page={page} today={today} onSaved={reload} />
        <StepsCard page={page} today={today} onSaved={reload} onCost={(step) => setForm({ kind: 'cost', step })} />
        {page.can.money && <CostSheet costs={page.costs} acres={s.acres} tonnes={tonnes} />}
        <RecordLists page={page} today={today} onUndone={reload} />
      </div>
      {form?.kind === 'cost' && <CostForm page={page} step={form.step} today={today} onSaved={done} onClose={() => setForm(null)} />}
      {form?.kind === 'cut' && <CutForm page={page} today={today} onSaved={done} onClose={() => setForm(null)} />}
      {form?.kind === 'sale' && <SaleForm page={page} today={today} onSaved={done} onClose={() => setForm(null)} />}
      {form?.kind === 'abandon' && <AbandonForm page={page} held={held} today={today} onSaved={done} onClose={() => setForm(null)} />}
    </div>
  );
}
