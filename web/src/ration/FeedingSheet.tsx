import { t } from '../i18n/locale';
import { NumberField } from './GroupCard';
import type { Evaluation, Group } from './rationApi';
import { stageSpecies } from './Rations';
import { batchKg, one } from './rules';

// The sheet a feeder loads the mixer by; it is what the page prints.
export function FeedingSheet(props: { name: string; grp: Group; ev: Evaluation; allowance: number; onAllowance: ((v: number) => void) | null }) {
  const s = props.ev.sheet;
  const head = props.grp.head;
  return (
    <section class="card feeding-sheet" aria-label={t('ration.sheet.title')}>
      <header class="sheet-header">
        <h2 class="card-title">{t('ration.sheet.title')}{props.name && `: ${props.name}`}</h2>
        <button type="button" class="no-print" onClick={() => window.print()}>{t('ration.sheet.print')}</button>
      </header>
      <p class="muted">{stageSpecies({ grp: props.grp })} · {t('ration.head', { n: head })} · {t('ration.sheet.order')}</p>
      {props.onAllowance && (
        <div class="no-print">
          <NumberField label={t('ration.sheet.allowance')} value={props.allowance} min={0} max={20} step={1} onValue={props.onAllowance} />
        </div>
      )}
      <table class="sheet-table">
        <thead>
          <tr>
            <th>#</th><th>{t('ration.sheet.feed')}</th><th>{t('ration.sheet.perHead')}</th>
            <th>{t('ration.sheet.forHead', { head })}</th><th>{t('ration.sheet.scale')}</th><th>{t('ration.sheet.loaded')}</th>
          </tr>
        </thead>
        <tbody>
          {s.rows.map((r, i) => (
            <tr key={r.key}>
              <td>{i + 1}</td>
              <td>
                {r.key === 'premix' ? t('ration.sheet.premix') : r.name}
                {r.parts && <div class="muted small">{r.parts.map((p) => `${p.name} ${p.kgHead} kg`).join(' · ')}</div>}
              </td>
              <td>{r.kgHead.toFixed(2)}</td>
              <td>{batchKg(r.batch)}</td>
              <td>{Math.round(r.running).toLocaleString('en-PK')}</td>
              <td>______</td>
            </tr>
          ))}
        </tbody>
        <tfoot>
          <tr><th /><th>{t('ration.lines.total')}</th><td>{s.kgHead.toFixed(2)}</td><td>{batchKg(s.batch)}</td><td /><td /></tr>
        </tfoot>
      </table>
      <p>
        {props.allowance > 0 && t('ration.sheet.extra', { a: props.allowance })}
        {s.water > 0 ? t('ration.sheet.dry', { dm: one(s.dmPct), w: Math.round(s.water) }) : t('ration.sheet.mix', { dm: one(s.dmPct) })}
        {t('ration.sheet.mixer')}
      </p>
      {props.ev.waterLitres !== null && <p>{t('ration.sheet.water', { n: Math.round(props.ev.waterLitres) })}</p>}
    </section>
  );
}
