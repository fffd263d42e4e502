import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { litresText } from './format';
import { addDays, animalsMilked, litresByDay, type MilkRecord } from './rules';

// Today's litres, how many of the listed animals gave milk, and yesterday.
export function MilkToday({ records, today, listed }: { records: MilkRecord[]; today: string; listed: number }) {
  const sums = litresByDay(records);
  return (
    <Card title={t('milk.now.title')} class="milk-today">
      <p class="milk-big">{litresText(sums.get(today) ?? 0)}</p>
      <p class="muted">
        {t('milk.now.milked', {
          milked: animalsMilked(records, today),
          listed,
          yesterday: litresText(sums.get(addDays(today, -1)) ?? 0),
        })}
      </p>
    </Card>
  );
}
