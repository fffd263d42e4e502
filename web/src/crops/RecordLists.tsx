import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { ConfirmDialog } from '../ui/ConfirmDialog';
import { CATEGORIES } from './catalogue';
import { undoRecord, type CostRow, type SowingPage } from './cropsApi';
import { categoryText, dayText } from './format';
import { costSheet, grouped, rupees } from './rules';

export function CostSheet({ costs, acres, tonnes }: { costs: CostRow[]; acres: number; tonnes: number }) {
  const rows = costSheet(costs, CATEGORIES, acres, tonnes);
  if (rows.length === 0) return null;
  return (
    <Card title={t('crops.sheet.title')} class="wide">
      <table class="crop-table">
        <thead>
          <tr>
            <th scope="col">{t('crops.sheet.category')}</th><th scope="col">{t('crops.sheet.amount')}</th>
            <th scope="col">{t('crops.sheet.perAcre')}</th><th scope="col">{t('crops.sheet.perTonne')}</th>
            <th scope="col">{t('crops.sheet.share')}</th>
          </tr>
        </thead>
        <tbody>
          {rows.map((r) => (
            <tr key={r.category}>
              <th scope="row">{categoryText(r.category)}</th><td>{rupees(r.amount)}</td><td>{rupees(r.perAcre)}</td>
              <td>{r.perTonne === null ? '—' : rupees(r.perTonne)}</td><td>{grouped(r.share)}%</td>
            </tr>
          ))}
        </tbody>
      </table>
    </Card>
  );
}

interface Undoable {
  id: string;
  type: 'cost' | 'cut' | 'sale';
  what: string;
}

function UndoDialog({ target, today, onDone, onClose }: { target: Undoable; today: string; onDone: () => void; onClose: () => void }) {
  return (
    <ConfirmDialog title={t('crops.undo.question')} cancel={t('crops.cancel')} confirm={t('crops.undo.button')} failed={t('crops.saveFailed')} danger
      act={() => undoRecord(target.id, target.type, today).then(onDone)} onClose={onClose}>
      <p>{t('crops.undo.warning', { what: target.what })}</p>
    </ConfirmDialog>
  );
}

// The crop's records, newest costs first; undone records and their undo
// rows are struck through.
export function RecordLists({ page, today, onUndone }: { page: SowingPage; today: string; onUndone: () => void }) {
  const [target, setTarget] = useState<Undoable | null>(null);
  const canUndo = page.can.money;
  const undoButton = (u: Undoable, struck: boolean) =>
    canUndo && !struck && (
      <button type="button" class="link-button no-print" onClick={() => setTarget(u)}>{t('crops.undo.button')}</button>
    );
  return (
    <>
      {page.can.money && (
        <Card title={t('crops.lists.costs')} class="wide">
          {page.costs.length === 0 && <p class="muted">{t('crops.lists.noCosts')}</p>}
          <ul class="crop-list records" aria-label={t('crops.lists.costs')}>
            {page.costs.map((c) => {
              const struck = c.undone || c.reverses_cost_id !== null;
              return (
                <li key={c.id} class={struck ? 'struck' : ''}>
                  <span>{dayText(c.cost_date)}</span>
                  <span><strong>{c.item}</strong> <span class="muted">{categoryText(c.category)}{c.quantity !== null && c.unit ? ` · ${c.quantity} ${c.unit}` : ''}</span></span>
                  <span>{rupees(c.amount)}{c.direct_expense && !struck ? ` · ${t('crops.lists.direct')}` : ''}</span>
                  {undoButton({ id: c.id, type: 'cost', what: `${c.item}, ${rupees(c.amount)}` }, struck)}
                </li>
              );
            })}
          </ul>
        </Card>
      )}
      <Card title={t('crops.lists.cuts')} class="wide">
        {page.cuts.length === 0 && <p class="muted">{t('crops.lists.noCuts')}</p>}
        <ul class="crop-list records" aria-label={t('crops.lists.cuts')}>
          {page.cuts.map((c) => {
            const struck = c.undone || c.reverses_cut_id !== null;
            const what = c.kind === 'loss' ? t('crops.lists.loss') : t('crops.lists.cutKg', { kg: grouped(c.kg, 0) });
            return (
              <li key={c.id} class={struck ? 'struck' : ''}>
                <span>{dayText(c.cut_on)}</span>
                <span><strong>{what}</strong>{c.final && c.kind === 'cut' ? ` · ${t('crops.lists.last')}` : ''}</span>
                <span>{page.can.money && c.released_total !== null ? t('crops.lists.released', { amount: rupees(c.released_total) }) : ''}</span>
                {undoButton({ id: c.id, type: 'cut', what }, struck)}
              </li>
            );
          })}
        </ul>
      </Card>
      {page.can.money && (
        <Card title={t('crops.lists.sales')} class="wide">
          {page.sales.length === 0 && <p class="muted">{t('crops.lists.noSales')}</p>}
          <ul class="crop-list records" aria-label={t('crops.lists.sales')}>
            {page.sales.map((s) => {
              const struck = s.undone || s.reverses_sale_id !== null;
              const what = t(`crops.sale.${s.what}`);
              return (
                <li key={s.id} class={struck ? 'struck' : ''}>
                  <span>{dayText(s.sold_on)}</span>
                  <span><strong>{what}</strong>{s.kg ? ` · ${grouped(s.kg, 0)} kg` : ''}</span>
                  <span>{rupees(s.amount)}</span>
                  {undoButton({ id: s.id, type: 'sale', what: `${what}, ${rupees(s.amount)}` }, struck)}
                </li>
              );
            })}
          </ul>
        </Card>
      )}
      {target && (
        <UndoDialog target={target} today={today} onClose={() => setTarget(null)}
          onDone={() => { setTarget(null); onUndone(); }} />
      )}
    </>
  );
}
