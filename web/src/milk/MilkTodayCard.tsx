import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { today as farmToday } from '../herd/access';
import { atLeast } from '../shell/gate';
import { FigureTile } from '../shell/HomeParts';
import { person } from '../shell/layout';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { sharedRead } from '../ui/sharedRead';
import { litresText, weekdayDate } from './format';
import { milkToday, weekBars, type MilkTodayFigure } from './homeRules';
import { listRecords } from './milkApi';
import { addDays, type MilkRecord } from './rules';

// The week's records for Home's milk figure and milk week, read once per
// visit; a failed read counts as no milk.
function useWeekRecords(): { records: MilkRecord[] | null; today: string; sees: boolean } {
  const [records, setRecords] = useState<MilkRecord[] | null>(null);
  const sees = atLeast(person.value.access.milk, 'view');
  const today = farmToday();
  useEffect(() => {
    if (!sees) return;
    const since = addDays(today, -6);
    sharedRead(`milk-week:${since}`, () => listRecords(since)).then(
      (r) => setRecords(r.records),
      () => setRecords([]),
    );
  }, [sees, today]);
  return { records, today, sees };
}

function hintText(hint: MilkTodayFigure['hint']): string {
  if (hint.kind === 'notYet') return 'Not recorded yet';
  if (hint.kind === 'milked') return t('milk.home.animals', { count: hint.count });
  return `yesterday ${litresText(hint.litres)}`;
}

// Home's "Milk today": the litres, and how today compares with yesterday.
export function MilkTodayCard() {
  const { records, today, sees } = useWeekRecords();
  if (!sees) return null;
  const figure = records && milkToday(records, today);
  return (
    <FigureTile
      class="milk-home"
      label={t('milk.home.title')}
      href="/milk"
      value={figure ? litresText(figure.litres) : '…'}
      hint={
        figure && (
          <>
            {hintText(figure.hint)}
            {figure.change && <span class={figure.change.up ? 'success' : 'error'}> · {figure.change.text}</span>}
          </>
        )
      }
    />
  );
}

// Home's "Milk, last 7 days": one bar per day, today last.
export function MilkWeekCard() {
  const { records, today, sees } = useWeekRecords();
  if (!sees) return null;
  const bars = records ? weekBars(records, today) : [];
  return (
    <Card title="Milk, last 7 days" class="milk-week">
      <ol class="week-bars" aria-label="Litres per day">
        {bars.map((b) => (
          <li key={b.day}>
            <span class="week-bar-box">
              <span class="week-bar-litres">{b.litres > 0 ? litresText(b.litres) : ''}</span>
              <span class="week-bar" style={{ blockSize: `${b.heightPct}%` }} aria-hidden="true" />
            </span>
            <span class="week-bar-day">{b.day === today ? 'Today' : weekdayDate(b.day).split(' ')[0]}</span>
          </li>
        ))}
      </ol>
      <a href={hrefOf('/milk')}>Open Milk</a>
    </Card>
  );
}
