import { stripSymbol, taskDate } from './jobs';
import { jobTitle } from './jobWords';
import { addDays, daysBetween } from './rules';
import type { Task } from './tasksApi';

// "Schedule & Due": the core's vaccination jobs of the month (never a rule
// of the page's own), in six weeks from this week's Monday; a job after the
// last week joins it.

export interface ScheduleItem {
  id: string;
  title: string;
  due: string;
  severity: string;
}
export interface ScheduleWeek {
  from: string;
  to: string;
  items: ScheduleItem[];
}

export function scheduleWeeks(tasks: Task[], today: string, zone: string): ScheduleWeek[] {
  const weekday = (new Date(`${today}T00:00:00Z`).getUTCDay() + 6) % 7;
  const monday = addDays(today, -weekday);
  const weeks: ScheduleWeek[] = Array.from({ length: 6 }, (_, i) => ({ from: addDays(monday, i * 7), to: addDays(monday, i * 7 + 6), items: [] }));
  for (const t of tasks) {
    if (!t.ruleId.startsWith('VACCINATION') || t.severity === 'upcoming') continue;
    const due = taskDate(t, zone) ?? today;
    const at = Math.min(5, Math.max(0, Math.floor(daysBetween(monday, due) / 7)));
    weeks[at]!.items.push({ id: t.id, title: stripSymbol(jobTitle(t)), due, severity: t.severity });
  }
  for (const w of weeks) w.items.sort((a, b) => a.due.localeCompare(b.due) || a.title.localeCompare(b.title));
  return weeks;
}
