import { wordsText, type Words } from '../ui/words';
import { caseLabel, plainDate } from './rules';
import type { Task } from './tasksApi';

const ISO_DATE = /^\d{4}-\d{2}-\d{2}$/;

// Values the core sends as the records hold them: a case type becomes its
// name, and a date is written as a person reads it when a zone is given.
function shownValue(zone?: string) {
  return (name: string, v: string): string => {
    if (name === 'type') return caseLabel(v);
    if (zone && ISO_DATE.test(v)) return plainDate(v, zone);
    return v;
  };
}

export const taskWords = (w: Words | string | null | undefined, zone?: string): string => wordsText(w, shownValue(zone));
export const jobTitle = (t: Task, zone?: string): string => taskWords(t.title, zone);
export const jobReason = (t: Task, zone?: string): string => taskWords(t.reason, zone);
