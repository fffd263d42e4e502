import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/client';
import { animal, click, flush, serve, signIn, submit } from '../herd/testing';
import { farmToday } from '../ui/farmToday';
import { HealthHome } from './HealthHome';
import type { Task } from './tasksApi';

// A job's words as the core sends them; a key the catalogue lacks reads as itself.
const said = (key: string) => ({ key });

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

const ZONE = 'Asia/Karachi';
const today = farmToday(ZONE);
const cow = animal('C7');
const DATA = { animals: [{ ...cow }], breeding: [], health: [], vaccinations: [], lots: [], templates: [], products: [], campaigns: [] };

function task(over: Partial<Task>): Task {
  return {
    id: `${over.ruleId}:${cow.id}`, domain: 'breeding', ruleId: 'PD1_DUE', animalId: cow.id, title: said('📅 C7: Pregnancy check #1 (PD1) due'),
    reason: said(''), dueDate: today, severity: 'due', cadence: 'weekly', actionRoute: '/health/breeding', ...over,
  };
}
const month = (tasks: Task[]) => ({ ok: true, horizon: 'month', domain: 'all', asOf: '', farmTimezone: ZONE, tasks, tags: { [cow.id]: 'C7' }, templates: [] });

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

async function show(table: Record<string, unknown>) {
  const calls = serve({ 'GET /api/health/data': DATA, 'GET /api/health/withdrawal': { warnings: [], today, now: 0, timezone: ZONE }, ...table });
  await act(async () => void render(<HealthHome />, root));
  await flush();
  return calls;
}
const text = () => root.textContent ?? '';
const button = (name: string) => [...root.querySelectorAll('button')].find((b) => b.textContent === name)!;

describe('the health home', () => {
  it("counts each area's jobs this week and opens the job's record from Done", async () => {
    signIn();
    await show({
      'GET /api/health/tasks?horizon=month': month([
        task({}),
        task({ id: 'v', ruleId: 'VACCINATION_DOSE_DUE', domain: 'vaccination', title: { key: 'tasks.VACCINATION_DOSE_DUE.title', values: { tag: 'C7', vaccine: 'FMD', next: 2 } }, dueDate: null, meta: { dose_number: 2 } }),
        task({ id: 'd', ruleId: 'DRY_OFF_DUE', domain: 'treatment', title: said('🐄 C7: Dry-off due'), severity: 'upcoming', dueDate: '2999-01-01' }),
      ]),
    });
    expect([...root.querySelectorAll('.area-links li')].map((l) => l.textContent)).toEqual([
      'Breeding1 to do this week', 'Vaccination1 to do this week', 'TreatmentsNothing due this week',
    ]);
    expect(text()).toContain('Today · 2');
    expect(root.querySelector('details.job-later summary')!.textContent).toBe('Later this month · 1');
    await act(async () => root.querySelector<HTMLButtonElement>('[aria-label="Done: FMD vaccine, C7"]')!.click());
    const dialog = root.querySelector('dialog')!;
    expect(dialog.getAttribute('aria-label')).toBe('Add Vaccination event');
    expect(dialog.querySelector<HTMLInputElement>('input[name=dose_number]')!.value).toBe('2');
    expect(dialog.querySelector<HTMLInputElement>('input[name=animal_tag]')!.value).toBe('C7');
  });

  it('says when nothing is due, and offers the records only to who may record', async () => {
    signIn({ health: 'view' });
    await show({ 'GET /api/health/tasks?horizon=month': month([]) });
    expect(text()).toContain('Nothing to do this week');
    expect(text()).toContain('All animals are up to date.');
    expect(button('Add record')).toBeUndefined();
  });

  it('shows a failed load with its message and tries again', async () => {
    signIn();
    const calls = await show({ 'GET /api/health/tasks?horizon=month': new ApiError('You do not have access to Health.', 403, 'forbidden', true) });
    expect(text()).toContain('You do not have access to Health.');
    await act(async () => button('Try again').click());
    await flush();
    expect(calls.filter((c) => c.path.startsWith('/api/health/tasks'))).toHaveLength(2);
  });

  it('records the fresh-cow check a Done asks for, with the form\'s key, and reads the Do not sell card again', async () => {
    signIn();
    const calls = await show({
      'GET /api/health/tasks?horizon=month': month([
        task({ id: 'f', ruleId: 'FRESH_SCREEN', domain: 'fresh', title: said('🐄 C7: Fresh-cow daily screen (DIM 3)') }),
      ]),
      'POST /api/health-record': { ok: true, id: 'x', animal_tag: 'C7', farm_id: 'f', replayed: false },
    });
    await click(root.querySelector<HTMLButtonElement>('[aria-label="Done: Check new mother, C7"]')!);
    const dialog = root.querySelector('dialog')!;
    expect(dialog.querySelector<HTMLSelectElement>('select[name=event_type]')!.value).toBe('fresh_screen');
    await submit(dialog.querySelector('form')!);
    await flush();
    const saved = calls.filter((c) => c.method === 'POST');
    expect(saved).toHaveLength(1);
    const body = saved[0]!.body as Record<string, unknown>;
    expect(body).toMatchObject({ category: 'treatment', event_type: 'fresh_screen', animal_tag: 'C7' });
    expect(body.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(calls.filter((c) => c.path.startsWith('/api/health/withdrawal'))).toHaveLength(2);
  });

  it('offers the fresh-cow check in Add record', async () => {
    signIn();
    await show({ 'GET /api/health/tasks?horizon=month': month([]) });
    await click(button('Add record'));
    await click(button('Fresh cow check'));
    expect(root.querySelector<HTMLSelectElement>('dialog select[name=event_type]')!.value).toBe('fresh_screen');
  });
});
