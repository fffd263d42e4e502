import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { hrefOf } from '../shell/router';
import type { Plan, Sowing } from './cropsApi';
import { cropName, dayText, statusText } from './format';
import { grouped, rupees } from './rules';

function SowingCard({ s, plan }: { s: Sowing; plan: Plan }) {
  const tonnes = s.kg_cut / 1000;
  return (
    <li class={`crop-card status-${s.status}`}>
      <a href={hrefOf(`/crops/${s.id}`)}><strong>{cropName(plan.catalogue, s.crop)}</strong></a>
      <span class="muted">{s.field_name} · {t('crops.acres', { n: s.acres })} · {s.season_label}</span>
      <span class="tag">{statusText(s.status)}</span>
      <span>
        {s.sown_on ? t('crops.card.sown', { date: dayText(s.sown_on) }) : t('crops.card.sow', { date: dayText(s.planned_sow_on) })}
        {' · '}
        {s.ended_on ? t('crops.card.ended', { date: dayText(s.ended_on) }) : t('crops.card.harvestAbout', { date: dayText(s.planned_harvest_on) })}
      </span>
      <span>{s.kg_cut > 0 ? t('crops.card.cut', { t: grouped(tonnes) }) : t('crops.card.notCut')}</span>
      {plan.can.money && (
        <span>
          {t('crops.card.cost', { cost: rupees(s.cost) })}
          {tonnes > 0 && ` · ${t('crops.card.perTonne', { rate: rupees(s.cost / tonnes) })}`}
        </span>
      )}
    </li>
  );
}

// The crops in the field, planned, and the last twelve finished or failed.
export function CropCards({ plan }: { plan: Plan }) {
  const groups: [string, Sowing[]][] = [
    ['crops.cards.active', plan.sowings.filter((s) => s.status === 'active')],
    ['crops.cards.planned', plan.sowings.filter((s) => s.status === 'planned').sort((a, b) => a.planned_sow_on.localeCompare(b.planned_sow_on))],
    ['crops.cards.finished', plan.sowings.filter((s) => s.status === 'finished' || s.status === 'abandoned').slice(0, 12)],
  ];
  return (
    <>
      {groups.map(([key, list]) => list.length > 0 && (
        <Card key={key} title={t(key)}>
          <ul class="crop-cards">{list.map((s) => <SowingCard key={s.id} s={s} plan={plan} />)}</ul>
        </Card>
      ))}
    </>
  );
}
