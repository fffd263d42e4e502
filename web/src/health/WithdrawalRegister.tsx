import { t } from '../i18n/locale';
import { SortTable } from '../ui/SortTable';
import type { HealthEvent, Withdrawals } from './healthApi';
import { daysLeftTone, registerRows, type RegisterRow } from './rules';

// Who may not go in the tank or be sold today, with a CSV and a print.
export function WithdrawalRegister(props: { withdrawals: Withdrawals; events: HealthEvent[]; onCow: (tag: string) => void }) {
  const w = props.withdrawals;
  const rows = registerRows(w.warnings, props.events, w.today, w.timezone);
  return (
    <div>
      <p class="withdrawal-notice" role="note">
        <strong>{t('treat.register.doNotAdd')}</strong>
        {t('treat.register.notice')}
      </p>
      <SortTable<RegisterRow>
        label={t('treat.tabs.withdrawal')}
        rows={rows}
        searchOf={(r) => r.tag}
        searchHint={t('treat.searchCow')}
        csvName="withdrawal-register.csv"
        keyOf={(r) => `${r.animalId}-${r.kind}`}
        columns={[
          {
            label: t('treat.col.cow'),
            value: (r) => r.tag,
            show: (r) => (
              <button type="button" class="link" onClick={() => props.onCow(r.tag)}>
                {r.tag}
              </button>
            ),
          },
          { label: t('treat.register.withdrawal'), value: (r) => (r.kind === 'milk' ? t('treat.register.milk') : t('treat.register.meat')) },
          { label: t('treat.register.drug'), value: (r) => r.drug },
          { label: t('treat.register.firstSafe'), value: (r) => r.firstSafe },
          { label: t('treat.register.meatSafe'), value: (r) => r.meatSafe },
          {
            label: t('treat.register.daysLeft'),
            value: (r) => r.daysLeft,
            show: (r) => <span class={`days-left ${daysLeftTone(r.daysLeft)}`}>{r.daysLeft === 0 ? t('treat.register.dueToday') : r.daysLeft}</span>,
          },
        ]}
      />
      <div class="actions">
        <button type="button" onClick={() => window.print()}>
          {t('treat.register.print')}
        </button>
      </div>
    </div>
  );
}
