import { t } from '../i18n/locale';
import { Card } from '../shell/Page';
import { seesHealth } from './access';
import { TimelineList } from './CowTimeline';
import './health.css';

// The animal page's health timeline, for someone who sees Health.
export function HealthTimelineCard({ tag }: { tag: string }) {
  if (!seesHealth.value) return null;
  return (
    <Card title={t('treat.timeline.card')}>
      <TimelineList tag={tag} />
    </Card>
  );
}
