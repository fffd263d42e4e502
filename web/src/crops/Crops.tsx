import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../ui/today';
import { Card, Loading, PageHeader } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { useLoad } from '../ui/useLoad';
import { CropCards } from './CropCards';
import { CropTabs, PrintButton } from './CropTabs';
import { CopySeason, FieldsByMonth, SowingCalendar } from './PlanParts';
import { FieldForm } from './FieldForm';
import { PlanForm } from './PlanForm';
import { getPlan, setup, type Field, type Plan } from './cropsApi';
import { canMarkDone, dueThisWeek } from './rules';
import { cropName, dayText, lateText } from './format';
import './crops.css';

function ToDoWeek({ plan, today, onDone }: { plan: Plan; today: string; onDone: () => void }) {
  const [all, setAll] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const due = dueThisWeek(plan, today);
  const shown = all ? due : due.slice(0, 8);
  const done = async (stepId: string) => {
    setError(null);
    try {
      await setup('step', { step_id: stepId, status: 'done', date: today });
      onDone();
    } catch (e) {
      setError(e instanceof Error ? e.message : t('crops.saveFailed'));
    }
  };
  return (
    <Card title={t('crops.todo.title')} description={t('crops.todo.hint')} class="crop-todo">
      {due.length === 0 && <p class="muted">{t('crops.todo.none')}</p>}
      <ul class="crop-list">
        {shown.map((d) => {
          const link = d.step.kind === 'cut' ? 'crops.todo.recordCut' : d.sowing.status === 'planned' ? 'crops.todo.markSown' : 'crops.todo.open';
          return (
            <li key={d.step.id} class={d.late > 0 ? 'late' : ''}>
              <span><strong>{d.step.label}</strong> <span class="muted">{cropName(plan.catalogue, d.sowing.crop)} · {d.sowing.field_name}</span></span>
              <span>{lateText(d.late)} · {dayText(d.date)}</span>
              <span class="row-actions">
                {plan.can.work && canMarkDone(d) && (
                  <button type="button" onClick={() => void done(d.step.id)}>{t('crops.todo.done')}</button>
                )}
                <a href={hrefOf(`/crops/${d.sowing.id}`)}>{t(link)}</a>
              </span>
            </li>
          );
        })}
      </ul>
      {!all && due.length > 8 && <button type="button" class="link-button" onClick={() => setAll(true)}>{t('crops.todo.showAll', { n: due.length })}</button>}
      {error && <p class="error" role="alert">{error}</p>}
    </Card>
  );
}

export function Crops() {
  const today = farmToday();
  const { loaded, reload } = useLoad(getPlan, t('crops.loadFailed'));
  const [form, setForm] = useState<null | { kind: 'field'; field?: Field } | { kind: 'plan' }>(null);
  const plan = loaded.state === 'loaded' ? loaded.value : null;
  const manage = plan?.can.manage ?? false;
  const header = (
    <PageHeader title={t('nav.crops')} description={t('crops.plan.description')}
      actions={
        <>
          {manage && <button type="button" onClick={() => setForm({ kind: 'field' })}>{t('crops.field.add')}</button>}
          {manage && plan && plan.fields.length > 0 && (
            <button type="button" class="primary" onClick={() => setForm({ kind: 'plan' })}>{t('crops.plan.add')}</button>
          )}
          <PrintButton />
        </>
      } />
  );
  if (loaded.state === 'loading') return <div class="page">{header}<Loading /></div>;
  if (loaded.state === 'failed') return <div class="page">{header}<p class="error card" role="alert">{loaded.message}</p></div>;
  const p = loaded.value;
  const closeAndReload = () => {
    setForm(null);
    reload();
  };
  return (
    <div class="page crops">
      {header}
      <CropTabs current="/crops" money={p.can.money} />
      {p.fields.length === 0 ? (
        <Card title={t('crops.noFields.title')}>
          <p class="muted">{manage ? t('crops.noFields.hint') : t('crops.noFields.notYours')}</p>
        </Card>
      ) : (
        <div class="cards">
          <ToDoWeek plan={p} today={today} onDone={reload} />
          <FieldsByMonth plan={p} today={today} onField={manage ? (field) => setForm({ kind: 'field', field }) : undefined} />
          <CropCards plan={p} />
          {manage && p.seasons.length > 0 && <CopySeason seasons={p.seasons} onCopied={reload} />}
          <SowingCalendar catalogue={p.catalogue} />
        </div>
      )}
      {form?.kind === 'field' && <FieldForm field={form.field} money={p.can.money} onSaved={closeAndReload} onClose={() => setForm(null)} />}
      {form?.kind === 'plan' && <PlanForm plan={p} today={today} onSaved={closeAndReload} onClose={() => setForm(null)} />}
    </div>
  );
}
