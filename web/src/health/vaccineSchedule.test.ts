import { describe, expect, it } from 'vitest';
import type { Task } from './tasksApi';
import { scheduleWeeks } from './vaccineSchedule';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

const job = (id: string, ruleId: string, dueDate: string, severity: string): Task => ({
  id, ruleId, dueDate, severity, domain: 'vaccination', title: said(`💉 C001: ${id}`), reason: said(''), cadence: 'weekly', actionRoute: '',
});

describe('Schedule & Due', () => {
  // Wednesday 16 Dec 2026: the weeks start on Monday 14 Dec.
  const weeks = scheduleWeeks(
    [
      job('FMD dose 2 due', 'VACCINATION_DOSE_DUE', '2026-12-18', 'due'),
      job('HS overdue', 'VACCINATION_DUE', '2026-12-01', 'overdue'),
      job('Brucella scheduled', 'VACCINATION_DUE', '2026-12-20', 'upcoming'),
      job('LSD dose 2 due', 'VACCINATION_DOSE_DUE', '2027-03-01', 'due'),
      job('lot low', 'VACCINE_LOW_STOCK', '2026-12-16', 'due'),
    ],
    '2026-12-16',
    'UTC',
  );

  it('takes the core\'s vaccination jobs that are not upcoming, in six weeks from Monday', () => {
    expect(weeks.map((w) => `${w.from}–${w.to}`)).toEqual([
      '2026-12-14–2026-12-20', '2026-12-21–2026-12-27', '2026-12-28–2027-01-03',
      '2027-01-04–2027-01-10', '2027-01-11–2027-01-17', '2027-01-18–2027-01-24',
    ]);
    expect(weeks[0]!.items.map((i) => [i.title, i.due, i.severity])).toEqual([
      ['C001: HS overdue', '2026-12-01', 'overdue'], // a late job stands in this week
      ['C001: FMD dose 2 due', '2026-12-18', 'due'],
    ]);
    expect(weeks[5]!.items.map((i) => i.title)).toEqual(['C001: LSD dose 2 due']); // after the last week: joins it
    expect(weeks.flatMap((w) => w.items).map((i) => i.id)).not.toContain('lot low');
    expect(weeks.flatMap((w) => w.items).map((i) => i.id)).not.toContain('Brucella scheduled');
  });
});
