import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { dayLabel, litresText } from './format';
import { lastDays, litresByDay, type MilkRecord } from './rules';

// One bar per day, its length against the best day of the week.
export function LastSevenDays({ records, today }: { records: MilkRecord[]; today: string }) {
  const sums = litresByDay(records);
  const days = lastDays(today, 7).map((d) => ({ day: d, litres: sums.get(d) ?? 0 }));
  const top = Math.max(1, ...days.map((d) => d.litres));
  return (
    <Card title={t('milk.week.title')} class="milk-week">
      <ul class="milk-bars">
        {days.map((d) => (
          <li key={d.day} data-day={d.day}>
            <span class="milk-bar-day">{dayLabel(d.day, today)}</span>
            <span class="milk-bar-track" aria-hidden="true">
              <span class="milk-bar" style={{ inlineSize: `${(d.litres / top) * 100}%` }} />
            </span>
            <span class="milk-bar-litres">{litresText(d.litres)}</span>
          </li>
        ))}
      </ul>
    </Card>
  );
}
