import { t as tr } from '../i18n/locale';
import { eventLabel, outcomeWords } from './breedingRules';
import type { Timeline } from './healthApi';
import { notesWords } from './notes';
import { caseLabel } from './rules';

export interface TimelineEntry {
  key: string;
  date: string;
  title: string;
  text: string;
}

// The timeline's three lists as one, newest first.
export function timelineEntries(d: Timeline): TimelineEntry[] {
  const templates = new Map(d.templates.map((t) => [t.id, t]));
  const out: TimelineEntry[] = [
    ...d.health.map((h) => ({ key: `h${h.id}`, date: h.date, title: tr('treat.timeline.treatment', { what: caseLabel(h.event_type) }), text: notesWords(h.notes) ?? '' })),
    ...d.breeding.map((b) => ({
      key: `b${b.id}`,
      date: b.date,
      title: tr('treat.timeline.breeding', { what: eventLabel(b.event_type) }),
      text: outcomeWords(b.outcome) ?? notesWords(b.notes) ?? '',
    })),
    ...d.vaccinations.map((v) => {
      const tpl = v.template_id ? templates.get(v.template_id) : undefined;
      return {
        key: `v${v.id}`,
        date: v.date_given,
        title: tr('treat.timeline.vaccine', { what: tpl?.target_disease || tpl?.name || tr('treat.timeline.aVaccine') }),
        text: v.lot_number ? tr('treat.timeline.lot', { lot: v.lot_number }) : (notesWords(v.notes) ?? ''),
      };
    }),
  ];
  return out.sort((a, b) => (a.date < b.date ? 1 : a.date > b.date ? -1 : 0));
}
