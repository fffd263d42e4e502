import { rupees } from '../../finance/bookDates';
import { t } from '../../i18n/locale';
import { Card } from '../../shell/Page';
import { litresText } from '../format';
import type { Sales } from './salesApi';
import { matchSlips, notOnASlip } from './salesRules';

export function MatchingTab({ sales }: { sales: Sales }) {
  const name = (id: string) => sales.buyers.find((b) => b.id === id)?.name ?? '';
  const rows = matchSlips(sales.statements);
  const loose = notOnASlip(sales.deliveries, sales.statements);
  const rs = (v: number | null) => (v === null ? '—' : `Rs ${v.toFixed(2)}`);
  return (
    <div class="sales-stack">
      <Card title={t('sales.match.title')}>
        {rows.length === 0 ? (
          <p class="muted">{t('sales.match.noSlips')}</p>
        ) : (
          <div class="table-wrap">
            <table class="sales-table">
              <thead>
                <tr>
                  {(['company', 'period', 'yourLitres', 'slipLitres', 'difference', 'yourEstimate', 'slipMilk', 'incentives', 'deductions', 'received', 'perLitre', 'perLitreNet'] as const).map((k) => (
                    <th key={k}>{t(`sales.match.${k}`)}</th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {rows.map((r) => (
                  <tr key={r.slip.id}>
                    <td>{name(r.slip.party_id)}</td>
                    <td>{t('sales.slip.period', { from: r.slip.period_from, to: r.slip.period_to })}</td>
                    <td>{litresText(r.yourLitres)}</td>
                    <td>{r.slipLitres === null ? '—' : litresText(r.slipLitres)}</td>
                    <td class={r.litresDiff ? 'warning' : ''}>{r.litresDiff === null ? '—' : litresText(r.litresDiff)}</td>
                    <td>{rupees(r.slip.our_amount)}</td>
                    <td>{rupees(r.slip.buyer_amount)}</td>
                    <td>{rupees(r.incentives)}</td>
                    <td>{rupees(r.deductions)}</td>
                    <td>{rupees(r.slip.received)}</td>
                    <td>{rs(r.perLitre)}</td>
                    <td>{rs(r.perLitreNet)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
      </Card>
      <Card title={t('sales.match.notYet')}>
        {loose.length === 0 ? (
          <p class="muted">{t('sales.match.allOnSlips')}</p>
        ) : (
          <ul>
            {loose.map((l) => (
              <li key={l.buyer}>
                <strong>{name(l.buyer)}</strong>: {t('sales.match.notYetRow', { litres: litresText(l.litres), value: rupees(l.amount), first: l.first })}
              </li>
            ))}
          </ul>
        )}
      </Card>
    </div>
  );
}
