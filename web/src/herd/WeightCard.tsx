import { formatDay } from '../ui/dates';
import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { Note, TextField, type NoteText } from '../ui/Field';
import { recordsHerd } from './access';
import { today } from '../ui/today';
import { optionsOf } from './AnimalForms';
import { addWeight, getWeights, type Weight } from './herdApi';
import { dailyGain } from './rules';
import { SelectField } from '../ui/Select';
import { WEIGH_METHODS, labelFor } from './vocab';

export function gainText(gain: number | null): string | null {
  if (gain === null) return null;
  return t('animals.weight.gain', { gain: gain > 0 ? `+${gain}` : String(gain) });
}

function WeightList({ weights }: { weights: Weight[] }) {
  if (weights.length === 0) return <p class="muted">{t('animals.weight.none')}</p>;
  return (
    <ul class="weight-list">
      {weights.map((w, i) => {
        const gain = gainText(w.gain_g_per_day !== undefined ? w.gain_g_per_day : dailyGain(w, weights[i + 1]));
        return (
          <li key={w.id}>
            <span>{formatDay(w.date, { year: true })}</span>
            <span class="muted">{labelFor('method', w.method)}</span>
            <strong>{t('animals.weight.shown', { kg: w.kg })}</strong>
            {gain && <span class="gain">{gain}</span>}
          </li>
        );
      })}
    </ul>
  );
}

// Weighing with the list of the latest weights, newest first.
export function WeightCard({ animalId }: { animalId: string }) {
  const [weights, setWeights] = useState<Weight[] | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [kg, setKg] = useState('');
  const [method, setMethod] = useState('scale');
  const [date, setDate] = useState(today());
  const [busy, setBusy] = useState(false);
  const [note, setNote] = useState<NoteText>(null);
  const reload = () =>
    void getWeights(animalId).then(
      (r) => setWeights(r.weights),
      (e: unknown) => setLoadError(messageOf(e, t('animals.weight.loadFailed'))),
    );
  useEffect(reload, [animalId]);
  const submit = async (e: Event) => {
    e.preventDefault();
    setBusy(true);
    setNote(null);
    try {
      await addWeight(animalId, { date, kg: kg.trim(), method });
      setKg('');
      setNote({ ok: true, text: t('animals.weight.saved') });
      reload();
    } catch (err) {
      setNote({ ok: false, text: messageOf(err, t('animals.weight.failed')) });
    } finally {
      setBusy(false);
    }
  };
  return (
    <Card title={t('animals.weight.title')} class="weight-card">
      {recordsHerd.value && (
        <form onSubmit={submit} noValidate>
          <TextField label={t('animals.weight.kg')} name="weight-kg" inputMode="decimal" value={kg} onValue={setKg} />
          <SelectField label={t('animals.weight.how')} name="weight-method" value={method} options={optionsOf('method', WEIGH_METHODS)}
            onValue={setMethod} />
          <TextField label={t('animals.weight.date')} name="weight-date" type="date" max={today()} value={date} onValue={setDate} />
          <Note note={note} />
          <div class="actions">
            <button type="submit" class="primary" disabled={busy}>{t('animals.weight.save')}</button>
          </div>
        </form>
      )}
      {loadError && <p class="error" role="alert">{loadError}</p>}
      {weights && <WeightList weights={weights} />}
    </Card>
  );
}
