import { useEffect, useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { weekdayName } from '../ui/dates';
import { today as farmToday } from '../ui/today';
import { atLeast } from '../shell/gate';
import { FigureTile } from '../shell/HomeParts';
import { person } from '../ui/person';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import { sharedRead } from '../ui/sharedRead';
import { litresText } from './format';
import { milkToday, weekBars, type MilkTodayFigure } from './homeRules';
import { dailyTotals, type DayTotal } from './milkApi';
import { addDays } from './rules';

// The week's daily sums for Home's milk figure and milk week, read once per
// visit; a failed read counts as no milk.
function useWeekDays(): { days: DayTotal[] | null; today: string; sees: boolean } {
  const [days, setDays] = useState<DayTotal[] | null>(null);
  const sees = atLeast(person.value.access.milk, 'view');
  const today = farmToday();
  useEffect(() => {
    if (!sees) return;
    const since = addDays(today, -6);
    sharedRead(`milk-week:${since}`, () => dailyTotals(since, today)).then(
      (r) => setDays(r.days),
      () => setDays([]),
    );
  }, [sees, today]);
  return { days, today, sees };
}

function hintText(hint: MilkTodayFigure['hint']): string {
  if (hint.kind === 'notYet') return t('milk.home.notYet');
  if (hint.kind === 'milked') return t('milk.home.animals', { count: hint.count });
  return t('milk.home.yesterday', { litres: litresText(hint.litres) });
}

// Home's "Milk today": the litres, and how today compares with yesterday.
export function MilkTodayCard() {
  const { days, today, sees } = useWeekDays();
  if (!sees) return null;
  const figure = days && milkToday(days, today);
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

// A bar's day: "Today", else the short weekday in the reader's language.
function barDay(day: string, today: string): string {
  if (day === today) return t('milk.today');
  return weekdayName(new Date(`${day}T12:00:00Z`).getUTCDay());
}

// Home's "Milk, last 7 days": one bar per day, today last. The bars share
// the card's width whatever their litres; a label that does not fit wraps
// under its bar instead of pushing the chart out of the card.
export function MilkWeekCard() {
  const { days, today, sees } = useWeekDays();
  if (!sees) return null;
  const bars = days ? weekBars(days, today) : [];
  return (
    <Card title={t('milk.home.week')} class="milk-week">
      <ol class="week-bars" aria-label={t('milk.home.perDay')}>
        {bars.map((b) => (
          <li key={b.day}>
            <span class="week-bar-box">
              <span class="week-bar-litres">{b.litres > 0 ? litresText(b.litres) : ''}</span>
              <span class="week-bar" style={{ blockSize: `${b.heightPct}%` }} aria-hidden="true" />
            </span>
            <span class="week-bar-day">{barDay(b.day, today)}</span>
          </li>
        ))}
      </ol>
      <a href={hrefOf('/milk')}>{t('milk.home.open')}</a>
    </Card>
  );
}
