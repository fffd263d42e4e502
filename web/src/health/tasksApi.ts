import { request } from '../api/client';
import type { Words } from '../ui/words';

// The farm's jobs as the core works them out on each read; nothing of it
// is stored, so a job leaves the list as soon as the records stop raising it.

export type Severity = 'stop' | 'overdue' | 'due' | 'upcoming' | 'info';
export type Horizon = 'today' | 'week' | 'month';
export type TaskDomain = 'treatment' | 'breeding' | 'fresh' | 'calving' | 'vaccination' | 'inventory' | 'hoof';

// The figure a monthly review carries in `meta.kpi`.
export interface ReviewFigure {
  value: number;
  n: number;
  denominator: number;
  unit: string;
  formula: string;
  state: string;
}

export interface Task {
  id: string;
  domain: TaskDomain | string;
  ruleId: string;
  animalId?: string | null;
  title: Words;
  reason: Words;
  dueDate?: string | null;
  dueAt?: string | null;
  windowStart?: string | null;
  windowEnd?: string | null;
  severity: Severity | string;
  cadence: string;
  actionRoute: string;
  meta?: Record<string, unknown> & { kpi?: ReviewFigure };
}

export interface TaskList {
  ok: true;
  horizon: Horizon;
  domain: string;
  asOf: string;
  farmTimezone: string;
  tasks: Task[];
  counts: { stop: number; overdue: number; due: number; upcoming: number; total: number; byDomain: Record<string, number> };
  tags: Record<string, string>;
  // Review rule id to the marks its figure card is judged by.
  treatmentMarks?: Record<string, { ok: number; alarm: number; great?: number }>;
  // The protocol shapes the rules used; these screens read templates from the health data.
  templates: unknown[];
}

export function getTasks(horizon: Horizon, domain?: string): Promise<TaskList> {
  const q = new URLSearchParams({ horizon });
  if (domain) q.set('domain', domain);
  return request<TaskList>('GET', `/api/health/tasks?${q.toString()}`);
}
