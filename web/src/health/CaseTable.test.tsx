import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { CaseTable } from './CaseTable';
import type { HealthEvent } from './healthApi';

// 120 treatments, one a cow, newest first as the core sends them.
const EVENTS: HealthEvent[] = Array.from({ length: 120 }, (_, i) => ({
  id: `e${i + 1}`, animal_id: `a${i + 1}`, event_type: 'mastitis', date: '2026-11-01', withdrawal_end_date: null,
  notes: `admin_time: 19:00 | administered_by: Aslam ${i + 1}`, cost: 100,
}));

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const rows = () => [...root.querySelectorAll('tbody tr')];
const shown = () => root.querySelector('.pager span')?.textContent;
const press = (name: string) => act(() => [...root.querySelectorAll('button')].find((b) => b.textContent === name)!.click());

async function draw() {
  await act(async () =>
    void render(<CaseTable label="History" events={EVENTS} tagOf={(id) => `C${id.slice(1)}`} money csvName="h.csv" onCow={() => {}} />, root),
  );
}

describe('a case table', () => {
  it('draws a long history a page at a time and pages forward and back', async () => {
    await draw();
    expect(rows()).toHaveLength(50);
    expect(shown()).toBe('1–50 of 120');
    await press('Next');
    await press('Next');
    expect(rows()).toHaveLength(20);
    expect(shown()).toBe('101–120 of 120');
    expect(rows()[0]!.textContent).toContain('C101');
    await press('Previous');
    expect(shown()).toBe('51–100 of 120');
  });

  it('goes back to the first page when the search changes', async () => {
    await draw();
    await press('Next');
    expect(shown()).toBe('51–100 of 120');
    const search = root.querySelector<HTMLInputElement>('input[type=search]')!;
    await act(() => {
      search.value = 'C';
      search.dispatchEvent(new Event('input'));
    });
    expect(shown()).toBe('1–50 of 120');
    expect(rows()[0]!.textContent).toContain('C1');
  });

  it('shows the notes as labelled words', async () => {
    await draw();
    const notes = rows()[0]!.querySelector('.detail-notes')!;
    expect([...notes.querySelectorAll('li')].map((l) => l.textContent)).toEqual(['Time given: 19:00', 'Given by: Aslam 1']);
    expect(rows()[0]!.textContent).not.toContain('admin_time');
  });
});
