import { t } from '../i18n/locale';
import { rupees } from '../finance/bookDates';
import { SortTable, type Column } from '../ui/SortTable';
import { DetailNotes } from './DetailNotes';
import type { HealthEvent } from './healthApi';
import { notesWords } from './notes';
import { caseLabel, readDetails } from './rules';

export type Extra = 'scc' | 'loco';

// The case tables' shared columns: Date, Cow (opens the cow's timeline),
// Case, Cost (for someone who sees money), Withdrawal end, Notes.
export function CaseTable(props: {
  label: string;
  events: HealthEvent[];
  tagOf: (animalId: string) => string;
  money: boolean;
  csvName: string;
  extra?: Extra;
  onCow: (tag: string) => void;
}) {
  const columns: Column<HealthEvent>[] = [
    { label: t('treat.col.date'), value: (e) => e.date },
    {
      label: t('treat.col.cow'),
      value: (e) => props.tagOf(e.animal_id),
      show: (e) => (
        <button type="button" class="link" onClick={() => props.onCow(props.tagOf(e.animal_id))}>
          {props.tagOf(e.animal_id)}
        </button>
      ),
    },
    { label: t('treat.col.case'), value: (e) => caseLabel(e.event_type) },
  ];
  if (props.extra === 'scc') columns.push({ label: t('treat.col.scc'), value: (e) => readDetails(e.notes).scc ?? null });
  if (props.extra === 'loco')
    columns.push({
      label: t('treat.col.locomotion'),
      value: (e) => {
        const loco = readDetails(e.notes).loco;
        return loco ? t('treat.col.score', { n: loco }) : null;
      },
    });
  if (props.money)
    columns.push({ label: t('treat.col.cost'), value: (e) => (typeof e.cost === 'number' ? rupees(e.cost) : null) });
  columns.push({ label: t('treat.col.withdrawalEnd'), value: (e) => e.withdrawal_end_date ?? null });
  columns.push({ label: t('treat.col.notes'), value: (e) => notesWords(e.notes), show: (e) => <DetailNotes notes={e.notes} /> });
  return (
    <SortTable
      label={props.label}
      rows={props.events}
      columns={columns}
      searchOf={(e) => props.tagOf(e.animal_id)}
      searchHint={t('treat.searchCow')}
      csvName={props.csvName}
      keyOf={(e) => e.id}
      paged
    />
  );
}
