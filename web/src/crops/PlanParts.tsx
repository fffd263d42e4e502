import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { SelectField } from '../ui/Select';
import { Card } from '../shell/Page';
import { Note } from '../ui/Field';
import { useSend } from '../ui/useSend';
import { SHORT_MONTHS } from './catalogue';
import { setup, type CropInfo, type Field, type Plan, type Sowing } from './cropsApi';
import { cropName, monthShort } from './format';
import { addDays } from './rules';

interface Month {
  first: string; // YYYY-MM-01
  month: number;
}

// Twelve months from the first of the month two months back.
export function monthsFrom(today: string): Month[] {
  let y = Number(today.slice(0, 4));
  let m = Number(today.slice(5, 7)) - 2;
  if (m < 1) {
    m += 12;
    y -= 1;
  }
  const out: Month[] = [];
  for (let i = 0; i < 12; i++) {
    out.push({ first: `${y}-${String(m).padStart(2, '0')}-01`, month: m });
    m += 1;
    if (m > 12) {
      m = 1;
      y += 1;
    }
  }
  return out;
}

// A sowing's stretch in the field: from its sowing (or planned) date to its
// end, planned harvest, or its crop's length (90 days when unknown).
export function stretchOf(s: Sowing, catalogue: CropInfo[]): [string, string] {
  const start = s.sown_on ?? s.planned_sow_on;
  const days = catalogue.find((c) => c.key === s.crop)?.days_to_end ?? 90;
  return [start, s.ended_on ?? s.planned_harvest_on ?? addDays(start, days)];
}

// Acres in the field at once beyond the field's own, or null.
export function overlapOf(field: Field, sowings: Sowing[], catalogue: CropInfo[]): number | null {
  const spans = sowings.map((s) => ({ s, span: stretchOf(s, catalogue) }));
  let worst = 0;
  for (const { span } of spans) {
    const at = span[0];
    const acres = spans.filter(({ span: o }) => o[0] <= at && at <= o[1]).reduce((a, { s }) => a + s.acres, 0);
    worst = Math.max(worst, acres);
  }
  return worst > field.acres + 1e-9 ? worst : null;
}

export function FieldsByMonth({ plan, today, onField }: { plan: Plan; today: string; onField?: (f: Field) => void }) {
  const months = monthsFrom(today);
  const nowMonth = today.slice(0, 7);
  return (
    <Card title={t('crops.months.title')} description={t('crops.months.hint')} class="crop-months wide">
      <div class="table-scroll">
        <table>
          <thead>
            <tr>
              <th scope="col">{t('crops.months.field')}</th>
              {months.map((m) => (
                <th key={m.first} scope="col" class={`${SHORT_MONTHS.includes(m.month) ? 'short' : ''} ${m.first.startsWith(nowMonth) ? 'now' : ''}`}>
                  {monthShort(m.month)}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {plan.fields.map((f) => {
              const sowings = plan.sowings.filter((s) => s.field_id === f.id && s.status !== 'abandoned');
              const overlap = overlapOf(f, sowings, plan.catalogue);
              return (
                <tr key={f.id}>
                  <th scope="row">
                    {onField ? <button type="button" class="link-button" onClick={() => onField(f)}>{f.name}</button> : f.name}
                    <span class="muted"> {t('crops.acres', { n: f.acres })} · {t(f.tenure === 'leased' ? 'crops.months.lease' : 'crops.months.own')}</span>
                    {overlap !== null && <p class="warning">{t('crops.months.overlap', { field: f.name, x: overlap, y: f.acres })}</p>}
                  </th>
                  {months.map((m) => {
                    const last = addDays(addDays(m.first, 32).slice(0, 8) + '01', -1);
                    const here = sowings.filter((s) => {
                      const [a, b] = stretchOf(s, plan.catalogue);
                      return a <= last && b >= m.first;
                    });
                    return (
                      <td key={m.first} class={SHORT_MONTHS.includes(m.month) ? 'short' : ''}>
                        {here.map((s) => (
                          <span key={s.id} class={s.status === 'planned' ? 'bar planned' : 'bar sown'} title={cropName(plan.catalogue, s.crop)}>
                            {cropName(plan.catalogue, s.crop).split(' ')[0]}
                          </span>
                        ))}
                      </td>
                    );
                  })}
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </Card>
  );
}

export function CopySeason({ seasons, onCopied }: { seasons: string[]; onCopied: () => void }) {
  const [from, setFrom] = useState(seasons[0] ?? '');
  const { busy, note, send } = useSend(onCopied);
  const copy = () =>
    send(async () => {
      const r = await setup<{ made: number }>('copy_season', { from });
      return r.made === 0 ? t('crops.copy.none') : t('crops.copy.made', { n: r.made });
    }, t('crops.saveFailed'));
  return (
    <Card title={t('crops.copy.title')} description={t('crops.copy.hint')} class="no-print">
      <SelectField label={t('crops.copy.season')} name="copy-season" value={from} options={seasons.map((s) => [s, s])} onValue={setFrom} />
      <Note note={note} />
      <div class="actions">
        <button type="button" disabled={busy || !from} onClick={() => void copy()}>{t('crops.copy.button')}</button>
      </div>
    </Card>
  );
}

export function SowingCalendar({ catalogue }: { catalogue: CropInfo[] }) {
  const months = Array.from({ length: 12 }, (_, i) => i + 1);
  return (
    <Card title={t('crops.calendar.title')} class="crop-calendar wide">
      <div class="table-scroll">
        <table>
          <thead>
            <tr>
              <th scope="col">{t('crops.calendar.crop')}</th>
              {months.map((m) => <th key={m} scope="col" class={SHORT_MONTHS.includes(m) ? 'short' : ''}>{monthShort(m)}</th>)}
            </tr>
          </thead>
          <tbody>
            {catalogue.map((c) => (
              <tr key={c.key}>
                <th scope="row">{cropName(catalogue, c.key)}</th>
                {months.map((m) => {
                  const mark = [c.sow.includes(m) ? t('crops.calendar.sowMark') : '', c.cut.includes(m) ? t('crops.calendar.cutMark') : ''].filter(Boolean).join('·');
                  return <td key={m} class={SHORT_MONTHS.includes(m) ? 'short' : ''}>{mark}</td>;
                })}
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      <p class="muted">{t('crops.calendar.key')}</p>
    </Card>
  );
}
