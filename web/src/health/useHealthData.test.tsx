import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { request } from '../api/client';
import { useHealthData } from './useHealthData';

vi.mock('../api/client', async (real) => ({ ...(await real<typeof import('../api/client')>()), request: vi.fn() }));

// Every read of the health data waits until the test answers it.
type Asked = { path: string; answer: (v: unknown) => void };
let asked: Asked[] = [];
const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));
const answerRead = (n: number, animals: number) => {
  const [data, withdrawals] = asked.filter((a) => a.path.startsWith('/api/health/')).slice(n * 2, n * 2 + 2);
  data!.answer({ animals: Array.from({ length: animals }, (_, i) => ({ id: `a${i}` })) });
  withdrawals!.answer({ warnings: [], today: '2026-12-14', now: 0, timezone: 'Asia/Karachi' });
};

let root: HTMLElement;
let reload: () => void = () => {};
function Shows() {
  const h = useHealthData('Could not load.');
  reload = h.reload;
  return <p>{h.loaded.state === 'loaded' ? `${h.loaded.value.data.animals.length} animals` : h.loaded.state}</p>;
}

beforeEach(() => {
  asked = [];
  vi.mocked(request).mockImplementation((_m: string, path: string) => new Promise((answer) => asked.push({ path, answer })) as never);
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

describe('useHealthData', () => {
  it('drops an answer that arrives after a newer read was asked', async () => {
    await act(async () => void render(<Shows />, root));
    await act(async () => reload());
    answerRead(1, 2);
    await settle();
    expect(root.textContent).toBe('2 animals');
    answerRead(0, 7);
    await settle();
    expect(root.textContent).toBe('2 animals');
  });

  it('draws nothing from an answer that arrives after the screen closed', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    await act(async () => void render(<Shows />, root));
    render(null, root);
    answerRead(0, 3);
    await settle();
    expect(root.textContent).toBe('');
    expect(error).not.toHaveBeenCalled();
    error.mockRestore();
  });
});
