import { useEffect, useState } from 'preact/hooks';
import { messageOf } from '../api/client';
import { t } from '../i18n/locale';
import { getBalance, listRecords, type DayBalance } from './milkApi';
import { addDays, type MilkRecord } from './rules';

export interface MilkData {
  week: MilkRecord[]; // the last 7 days up to today
  day: MilkRecord[]; // the chosen day
  balance: DayBalance | null;
  failed: string | null;
}

// What the milk screen shows, read again after every save.
export function useMilkDay(today: string, day: string): [MilkData | null, () => void] {
  const [data, setData] = useState<MilkData | null>(null);
  const [turn, setTurn] = useState(0);
  useEffect(() => {
    let live = true;
    const since = addDays(today, -6);
    const inWeek = day >= since && day <= today;
    Promise.all([
      listRecords(since, today),
      inWeek ? Promise.resolve(null) : listRecords(day, day),
      getBalance(day),
    ]).then(
      ([week, other, balance]) => {
        if (!live) return;
        const dayRecords = other ? other.records : week.records.filter((r) => r.date === day);
        setData({ week: week.records, day: dayRecords, balance, failed: null });
      },
      (e: unknown) => live && setData({ week: [], day: [], balance: null, failed: messageOf(e, t('milk.loadFailed')) }),
    );
    return () => {
      live = false;
    };
  }, [today, day, turn]);
  return [data, () => setTurn((n) => n + 1)];
}
