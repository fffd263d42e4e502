import { useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Dialog } from '../ui/Dialog';
import { ErrorText, Field, TextField } from '../ui/Field';
import { today as farmToday } from '../ui/today';
import {
  CALVING_OUTCOMES, DETECTION_METHODS, EVENT_TYPES, PLACENTA, PREGNANCY_METHODS, SERVICE_TYPES,
  breedingBody, chooseType, choiceWords, dayMonthYear, emptyBreeding, lastServed, toggled, type BreedingForm, type EventType,
} from './breedingRules';
import { recordHealth, type BreedingEvent, type HealthAnimal } from './healthApi';

// One row of choice buttons; `optional` choices clear when clicked again.
function Choices(props: {
  label: string;
  name: string;
  value: string;
  options: [value: string, label: string, hint?: string][];
  optional?: boolean;
  onValue: (v: string) => void;
}) {
  return (
    <fieldset class="choice-row">
      <legend>{props.label}</legend>
      {props.options.map(([value, label, hint]) => (
        <button
          key={value}
          type="button"
          name={props.name}
          class={props.value === value ? 'choice chosen' : 'choice'}
          aria-pressed={props.value === value}
          onClick={() => props.onValue(props.optional ? toggled(props.value, value) : value)}
        >
          <strong>{label}</strong>
          {hint && <span class="muted">{hint}</span>}
        </button>
      ))}
    </fieldset>
  );
}

// "Record breeding event": what happened first, then only what that event needs.
export function BreedingDialog(props: {
  animals: HealthAnimal[];
  events: BreedingEvent[];
  pdDays?: number;
  initialType?: EventType;
  initialTag?: string;
  onClose: () => void;
  onSaved: (tag: string) => void;
}) {
  const today = farmToday();
  const [form, setForm] = useState<BreedingForm>(emptyBreeding(today, props.initialType ?? '', props.initialTag ?? ''));
  const [left, setLeft] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const set = (key: keyof BreedingForm) => (v: string) => setForm((f) => ({ ...f, [key]: v }));
  const type = form.event_type;
  const tags = props.animals.map((a) => a.tag_id);
  const found = props.animals.find((a) => a.tag_id.toLowerCase() === form.animal_tag.trim().toLowerCase());
  const served = type && type !== 'calving' ? lastServed(props.events, found?.id, today) : null;
  const tagHint = () => {
    if (left && form.animal_tag.trim() && !found) return t('breed.dialog.tagUnknown');
    if (served)
      return `${t('breed.dialog.lastServed')} ${dayMonthYear(served.date)} (${served.days} ${t(served.days === 1 ? 'breed.dialog.dayAgo' : 'breed.dialog.daysAgo')})`;
    return t('breed.dialog.tagHint');
  };
  const save = async (e: Event) => {
    e.preventDefault();
    const check = breedingBody(form, tags);
    if (!check.ok) return setError(t(check.error, check.args));
    setSaving(true);
    setError(null);
    try {
      await recordHealth(check.body);
      props.onSaved(form.animal_tag.trim());
    } catch (err) {
      setError(messageOf(err, t('breed.dialog.failed')));
      setSaving(false);
    }
  };
  const text = (key: keyof BreedingForm, label: string, extra: Record<string, unknown> = {}) => (
    <TextField label={label} name={key} value={form[key]} onValue={set(key)} {...extra} />
  );
  const dateLabel = type === 'calving' ? 'breed.dialog.calvingDate' : type === 'pregnancy_check' ? 'breed.dialog.dateChecked' : 'breed.dialog.date';
  return (
    <Dialog title={t('breed.dialog.title')} onClose={props.onClose}>
      <form class="health-form breeding-form" onSubmit={save} noValidate>
        <p class="muted">{t('breed.dialog.intro')}</p>
        <Choices
          label={t('breed.dialog.what')}
          name="event_type"
          value={type}
          options={EVENT_TYPES.map((id) => [id, t(`breed.choice.${id}`), t(`breed.choice.${id}Hint`)])}
          onValue={(v) => setForm((f) => chooseType(f, v as EventType))}
        />
        {!type && <p class="muted">{t('breed.dialog.pick')}</p>}
        {type && (
          <>
            <Field label={t('breed.dialog.tag')} hint={tagHint()}>
              <input
                name="animal_tag"
                list="breeding-tags"
                value={form.animal_tag}
                required
                aria-required="true"
                autoComplete="off"
                onInput={(e) => {
                  setLeft(false);
                  set('animal_tag')(e.currentTarget.value);
                }}
                onBlur={() => setLeft(true)}
              />
            </Field>
            <datalist id="breeding-tags">
              {props.animals
                .filter((a) => a.sex === 'female' && a.status === 'active')
                .map((a) => (
                  <option key={a.id} value={a.tag_id} />
                ))}
            </datalist>
            {text('date', t(dateLabel), { type: 'date', max: today, required: true })}
            <fieldset class="detail-box">
              <legend>{t('breed.dialog.details', { type: t(`breed.choice.${type}`) })}</legend>
              {type === 'heat' && (
                <>
                  <Choices label={t('breed.heat.how')} name="detection_method" value={form.detection_method} optional
                    options={DETECTION_METHODS.map((m) => [m, choiceWords(m)])} onValue={set('detection_method')} />
                  {text('event_time', t('breed.heat.time'), { type: 'time' })}
                  <p class="muted">{t('breed.heat.hint')}</p>
                </>
              )}
              {type === 'service' && (
                <>
                  <Choices label={t('breed.service.type')} name="service_type" value={form.service_type}
                    options={SERVICE_TYPES.map((s) => [s, choiceWords(s)])} onValue={set('service_type')} />
                  {form.service_type === 'Natural (bull)' ? (
                    text('semen_batch', t('breed.service.bull'))
                  ) : (
                    <>
                      {text('semen_batch', t('breed.service.straw'))}
                      {text('technician', t('breed.service.inseminator'), { placeholder: t('breed.service.technician') })}
                    </>
                  )}
                  {text('event_time', t('breed.service.time'), { type: 'time' })}
                  <p class="muted">{t('breed.service.pdNote', { n: String(props.pdDays ?? 32) })}</p>
                </>
              )}
              {type === 'pregnancy_check' && (
                <>
                  <Choices label={t('breed.pd.result')} name="outcome" value={form.outcome}
                    options={[['pregnant', t('breed.pd.pregnant')], ['open', t('breed.pd.open')]]} onValue={set('outcome')} />
                  <Choices label={t('breed.pd.how')} name="pregnancy_method" value={form.pregnancy_method} optional
                    options={PREGNANCY_METHODS.map((m) => [m, choiceWords(m)])} onValue={set('pregnancy_method')} />
                  {text('technician', t('breed.pd.by'), { placeholder: t('breed.pd.byHint') })}
                  {form.outcome === 'open' && <p class="muted">{t('breed.pd.openNote')}</p>}
                </>
              )}
              {type === 'calving' && (
                <>
                  <Choices label={t('breed.calving.how')} name="outcome" value={form.outcome}
                    options={CALVING_OUTCOMES.map((o) => [o, t(`breed.calving.${o}`), t(`breed.calving.${o}Hint`)])}
                    onValue={set('outcome')} />
                  <Choices label={t('breed.calving.count')} name="calf_count" value={form.calf_count}
                    options={[['1', t('breed.calving.one')], ['2', t('breed.calving.twins')], ['3', t('breed.calving.triplets')]]}
                    onValue={(v) => setForm((f) => ({ ...f, calf_count: v, calf_sex: '' }))} />
                  {form.calf_count === '1' || form.calf_count === '' ? (
                    <Choices label={t('breed.calving.sex')} name="calf_sex" value={form.calf_sex} optional
                      options={[['female', t('breed.calving.female')], ['male', t('breed.calving.male')]]} onValue={set('calf_sex')} />
                  ) : (
                    <Choices label={t('breed.calving.sexes')} name="calf_sex" value={form.calf_sex} optional
                      options={[['female', t('breed.calving.allFemale')], ['male', t('breed.calving.allMale')], ['mixed', t('breed.calving.mixed')]]}
                      onValue={set('calf_sex')} />
                  )}
                  {text('calf_tag', t('breed.calving.tag'), { placeholder: t('breed.calving.tagHint'), maxLength: 50 })}
                  <Choices label={t('breed.calving.placenta')} name="placenta" value={form.placenta} optional
                    options={PLACENTA.map((p) => [p, t(`breed.calving.${p}`)])} onValue={set('placenta')} />
                  {form.placenta === 'retained' && <p class="warn">{t('breed.calving.retainedNote')}</p>}
                </>
              )}
            </fieldset>
            <Field label={t('breed.dialog.notes')}>
              <textarea name="notes" rows={2} maxLength={4000} value={form.notes} onInput={(e) => set('notes')(e.currentTarget.value)} />
            </Field>
          </>
        )}
        <ErrorText text={error} />
        <div class="actions">
          <button type="button" onClick={props.onClose}>
            {t('breed.dialog.cancel')}
          </button>
          <button type="submit" class="primary" disabled={saving}>
            {type ? t('breed.dialog.saveType', { type: t(`breed.choice.${type}`).toLowerCase() }) : t('breed.dialog.save')}
          </button>
        </div>
      </form>
    </Dialog>
  );
}
