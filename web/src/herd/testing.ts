import { OWNER, type Person } from '../shell/gate';
import { startup } from '../shell/startup';
import { act } from 'preact/test-utils';
import { vi } from 'vitest';
import { ApiError, request } from '../api/client';
import type { Animal } from './herdApi';

// Fixtures for the herd screens' tests.

let made = 0;
export function animal(tag: string, over: Partial<Animal> = {}): Animal {
  made++;
  return {
    id: `00000000-0000-4000-8000-${String(made).padStart(12, '0')}`,
    farm_id: 'f1',
    tag_id: tag,
    breed: null,
    sex: 'female',
    life_stage: 'milking_cow',
    dob: null,
    status: 'active',
    parity: null,
    notes: null,
    created_at: '2026-01-01T00:00:00.000Z',
    ...over,
  };
}

// Makes `who` the person using the page (the owner when left out).
export function signIn(who: Partial<Person['access']> | null = null, timezone = 'Asia/Karachi'): void {
  const person = who === null ? null : { userId: 'u2', farmId: 'f1', name: 'Bilal', loginId: 'bilal', role: 'worker' as const, access: { ...OWNER.access, ...who } };
  startup.value = {
    phase: 'ready',
    status: {
      phase: 'ready',
      message: null,
      farm: { farmId: 'f1', userId: 'u1', name: 'Green Acres', timezone },
      report: null,
      version: 'test',
      person,
      loginsExist: person !== null,
    },
  };
}

export type Answer = unknown | ApiError | ((body: unknown) => unknown);
export interface Call {
  method: string;
  path: string;
  body: unknown;
}

// Answers the mocked request() from a table keyed "METHOD /path"; a missing
// key is a 404. Returns the calls made, in order.
export function serve(table: Record<string, Answer>): Call[] {
  const calls: Call[] = [];
  vi.mocked(request).mockImplementation(async (method: string, path: string, body?: unknown) => {
    calls.push({ method, path, body });
    const answer = table[`${method} ${path}`];
    if (answer === undefined) throw new ApiError('Not found.', 404, 'not_found', true);
    if (answer instanceof ApiError) throw answer;
    return (typeof answer === 'function' ? answer(body) : answer) as never;
  });
  return calls;
}

export const refusal = (status: number, message: string, code: string | null = null) => new ApiError(message, status, code, true);

// Lets pending answers arrive and the screen draw again.
export const flush = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

export async function type(el: HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement, value: string) {
  await act(async () => {
    el.value = value;
    el.dispatchEvent(new Event(el instanceof HTMLSelectElement ? 'change' : 'input', { bubbles: true }));
  });
}

export async function click(el: HTMLElement) {
  await act(async () => el.click());
  await flush();
}

export async function submit(form: HTMLFormElement) {
  await act(async () => void form.dispatchEvent(new Event('submit', { bubbles: true, cancelable: true })));
  await flush();
}

export function buttonIn(root: ParentNode, name: string): HTMLButtonElement | undefined {
  return [...root.querySelectorAll('button')].find((b) => b.textContent === name || b.getAttribute('aria-label') === name);
}
