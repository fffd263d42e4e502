import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { FigureCard } from './FigureCard';
import { catalogued, marksOf } from './figures';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

const lameness = (value: number, n: number) =>
  catalogued('treatments.lameness', { value, n, numerator: 3, direction: 'lower_better', marks: marksOf(2, 4), reason: '3 cases in 40 cows · ok', series: [2, 1.6] });

describe('the figure card', () => {
  it('shows the window, value and state, sample, change and target, and explains itself', async () => {
    await act(async () => void render(<FigureCard figure={lameness(1.5, 40)} />, root));
    const text = root.textContent ?? '';
    expect(text).toContain('Last 12 months');
    expect(root.querySelector('.figure-value')!.textContent).toBe('1.5 cases / 100 OK');
    expect(text).toContain('n=40 · eligible cow-days');
    expect(root.querySelector('.figure-change')!.textContent).toBe('↓ −0.5 vs own last period');
    expect(root.querySelector('.figure-change')!.className).toContain('change-better');
    expect(text).toContain('target 2 (lower better)');
    expect(root.querySelector('svg.trend-line')).not.toBeNull();
    expect(text).not.toContain('3 cases in 40 cows');
    const info = root.querySelector<HTMLButtonElement>('button[aria-label="About Lameness"]')!;
    await act(async () => info.click());
    expect(info.getAttribute('aria-expanded')).toBe('true');
    expect(root.querySelector('.figure-info')!.textContent).toBe(
      'New lameness cases per 100 cow-days.Formula: cases / eligible cows × 100Sample: 40 eligible cow-daysSource: [S32]Window: Last 12 months',
    );
  });

  it('shows a dash and the reason without data, and no change with too little', async () => {
    await act(async () => void render(<FigureCard figure={lameness(0, 0)} />, root));
    expect(root.querySelector('.figure-value')!.textContent).toBe('— No data');
    expect(root.textContent).toContain('No data yet');
    expect(root.textContent).toContain('3 cases in 40 cows · ok');
    await act(async () => void render(<FigureCard figure={lameness(5, 7)} />, root));
    expect(root.textContent).toContain('Insufficient data · n=7, need ≥12');
    expect(root.textContent).toContain('Rolling 12 months (small herd)');
    expect(root.querySelector('.figure-change')).toBeNull();
  });
});
