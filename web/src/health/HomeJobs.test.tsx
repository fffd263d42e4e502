import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/client';
import { flush, serve, signIn } from '../herd/testing';
import { farmToday } from '../ui/farmToday';
import { JobsTile, TodoCard } from './HomeJobs';
import type { Task } from './tasksApi';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const ZONE = 'Asia/Karachi';
const addDays = (date: string, n: number) => new Date(Date.parse(`${date}T00:00:00Z`) + n * 86_400_000).toISOString().slice(0, 10);

function calving(i: number, days: number, severity = 'upcoming'): Task {
  return {
    id: `CALVING_WATCH:a${i}`, domain: 'calving', ruleId: 'CALVING_WATCH', animalId: `a${i}`, title: said(`🐄 C${i}: Calving due in ${days}d`),
    reason: said(''), dueDate: addDays(farmToday(ZONE), days), severity, cadence: 'daily', actionRoute: '/health/breeding',
  };
}

function list(tasks: Task[]) {
  const tags = Object.fromEntries(tasks.map((t) => [t.animalId, t.animalId!.replace('a', 'C')]));
  return { ok: true, horizon: 'month', domain: 'all', asOf: '', farmTimezone: ZONE, tasks, tags, templates: [] };
}

let root: HTMLElement;
let visit = 0;
beforeEach(() => {
  // Each test is a later visit to Home, which reads the jobs afresh.
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(Date.UTC(2026, 11, 14, 6) + ++visit * 60_000);
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
  vi.useRealTimers();
});

async function show(answer: unknown) {
  serve({ 'GET /api/health/tasks?horizon=month': answer });
  await act(async () => void render(<><JobsTile /><TodoCard /></>, root));
  await flush();
}
const text = () => root.textContent ?? '';

describe("Home's jobs", () => {
  it('lists five of the week with their late count and a link to all; the tile for someone without money', async () => {
    signIn({ finance: 'none' });
    const late = calving(1, -2, 'overdue');
    // Six days: six rows (different dates), the one beyond the week left out.
    await show(list([late, ...[1, 2, 3, 4, 5].map((d) => calving(d + 1, d)), calving(9, 20)]));
    expect(root.querySelectorAll('.todo-list li')).toHaveLength(5);
    expect(root.querySelector('.home-todo li')!.textContent).toContain('Calving soon C1 2 days late');
    expect(text()).toContain('See all 6 jobs');
    expect(root.querySelector('.badge-late')!.textContent).toBe('1 late');
    expect(root.querySelector('.jobs-tile')!.textContent).toBe('Jobs to do61 late');
    expect(root.querySelector('.jobs-tile .when-late')!.textContent).toBe('1 late');
  });

  it('says all is done, and hides the tile from someone who sees money', async () => {
    signIn();
    await show(list([calving(1, 20)]));
    expect(text()).toContain('Nothing to do this week. All animals are up to date.');
    expect(text()).toContain('Open Health');
    expect(root.querySelector('.jobs-tile')).toBeNull();
  });

  it('tells a failed read, and shows nothing to someone without Health', async () => {
    signIn({ finance: 'none' });
    await show(new ApiError('You do not have access to Health.', 403, 'forbidden', true));
    expect(text()).toContain('Could not load the jobs. Open Health to try again.');
    signIn({ health: 'none', finance: 'none' });
    await flush();
    expect(root.querySelector('.home-todo')).toBeNull();
    expect(root.querySelector('.jobs-tile')).toBeNull();
  });
});
