import { useState } from 'preact/hooks';
import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import type { Evaluation, Group } from './rationApi';
import { feedShareBand, one, rupees } from './rules';
import { stageSpecies } from './Rations';

const PREFIX = { bad: 'ration.warn.fix', warn: 'ration.warn.check', info: 'ration.warn.note' } as const;

export function WarningsCard({ ev }: { ev: Evaluation }) {
  if (ev.warnings.length === 0) return null;
  return (
    <Card title={t('ration.warn.title')} class="warnings-card">
      <ul class="warnings">
        {ev.warnings.map((w) => (
          <li key={w.id} class={`level-${w.level}`}>
            <strong>{t(PREFIX[w.level])}</strong>{w.text}
          </li>
        ))}
      </ul>
    </Card>
  );
}

export function BalanceCard({ ev, grp }: { ev: Evaluation; grp: Group }) {
  const [detailed, setDetailed] = useState(false);
  const unit = (u: string) => (u === 'Mcal' ? `Mcal ${ev.req.energyUnit}` : u);
  const milking = grp.cls === 'milking';
  const supported = ev.milkByEnergy !== null && ev.milkByProtein !== null ? Math.min(ev.milkByEnergy, ev.milkByProtein) : null;
  const parts = ev.req.parts;
  return (
    <Card title={t('ration.balance.title')} description={t('ration.balance.desc', { who: stageSpecies({ grp }) })} class="balance-card">
      <div class="toggle" role="group" aria-label={t('ration.balance.title')}>
        <button type="button" aria-pressed={!detailed} onClick={() => setDetailed(false)}>{t('ration.balance.simple')}</button>
        <button type="button" aria-pressed={detailed} onClick={() => setDetailed(true)}>{t('ration.balance.detailed')}</button>
      </div>
      <ul class="bars">
        {ev.bars.filter((b) => detailed || !b.detail).map((b) => (
          <li key={b.key} class={`bar state-${b.state}`}>
            <span class="bar-label">{t(`ration.bar.${b.key}`)}</span>
            <span class="bar-figures">{t('ration.balance.of', { supplied: one(b.supplied), need: one(b.need), unit: unit(b.unit) })}</span>
            <span class="bar-track" aria-hidden="true">
              <span class="bar-fill" style={{ inlineSize: `${Math.min(150, b.pct) / 1.5}%` }} />
              <span class="bar-mark" />
            </span>
            <span class="bar-state">{t('ration.balance.pct', { pct: Math.round(b.pct) })} · {t(`ration.state.${b.state}`)}</span>
          </li>
        ))}
      </ul>
      {milking && supported !== null && ev.totals.dm > 0 && (
        <p>
          {t('ration.balance.supports', { n: one(supported) })}
          {Math.abs(supported - grp.milk) >= 0.5 && t('ration.balance.against', { milk: one(grp.milk) })}
          {t('ration.balance.by', { e: one(ev.milkByEnergy!), p: one(ev.milkByProtein!) })}
        </p>
      )}
      {grp.species === 'buffalo' && <p class="muted">{t('ration.balance.buffalo')}</p>}
      {detailed && (
        <div class="details">
          <p>
            {t('ration.balance.energyParts', { unit: ev.req.energyUnit })}{' '}
            {[
              ['body', parts.maintenance], ['milk', parts.milk], ['calf', parts.pregnancy], ['gain', parts.gain],
            ].filter(([, v]) => v !== 0).map(([k, v]) => t(`ration.balance.part.${k}`, { x: one(v as number) })).join(', ')}.
          </p>
          {ev.req.mp !== null && <p>{t('ration.balance.mp', { n: ev.req.mp })}</p>}
          <p>{t('ration.balance.intake', { dmi: one(ev.req.dmi), pct: one((ev.req.dmi / grp.bw) * 100) })}</p>
          {ev.feedEfficiency !== null && <p>{t('ration.balance.efficiency', { n: ev.feedEfficiency.toFixed(2) })}</p>}
          <table class="facts">
            <thead><tr><th>{t('ration.facts.of')}</th><th>{t('ration.facts.ration')}</th><th>{t('ration.facts.aim')}</th></tr></thead>
            <tbody>
              {ev.facts.map((f) => (
                <tr key={f.id} class={`level-${f.level}`}><td>{f.label}</td><td>{f.value}</td><td>{f.target}</td></tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
    </Card>
  );
}

export function MoneyCard({ ev, grp }: { ev: Evaluation; grp: Group }) {
  const m = ev.money;
  const milking = grp.cls === 'milking';
  const band = m.feedShare !== null ? feedShareBand(m.feedShare) : null;
  return (
    <Card title={t('ration.money.title')} class="money-card">
      <dl class="ration-figures">
        <div><dt>{t('ration.money.cost')}</dt><dd>{rupees(m.cost)} <span class="muted">({t('ration.money.group', { x: rupees(m.cost * grp.head) })})</span></dd></div>
        {milking && m.perLitre !== null && (
          <div><dt>{t('ration.money.perLitre')}</dt><dd>Rs {one(m.perLitre)}{m.perKgDm !== null && <span class="muted"> · {t('ration.money.perKgDm', { x: one(m.perKgDm) })}</span>}</dd></div>
        )}
        {milking && (
          <div><dt>{t('ration.money.left')}</dt><dd>{grp.milkPrice > 0 ? rupees(m.iofc) : t('ration.money.enterPrice')}</dd></div>
        )}
        {milking && m.feedShare !== null && band && (
          <div><dt>{t('ration.money.share')}</dt><dd class={`band-${band}`}>{Math.round(m.feedShare)}% · {t(`ration.money.band.${band}`)}</dd></div>
        )}
      </dl>
      {milking && m.breakEven !== null && <p>{t('ration.money.breakEven', { n: one(m.breakEven) })}</p>}
      {!m.complete && <p class="warning">{t('ration.money.incomplete')}</p>}
      <p class="muted small">{t('ration.money.note')}</p>
    </Card>
  );
}
