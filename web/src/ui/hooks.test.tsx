import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { ApiError } from '../api/client';
import { useLoad } from './useLoad';
import { useSend } from './useSend';

let root: HTMLElement;
beforeEach(() => {
  root = document.createElement('div');
  document.body.appendChild(root);
});
afterEach(() => {
  render(null, root);
  root.remove();
});

// A promise the test settles by hand.
function pending<T>() {
  let resolve!: (v: T) => void, reject!: (e: unknown) => void;
  const promise = new Promise<T>((res, rej) => ((resolve = res), (reject = rej)));
  return { promise, resolve, reject };
}
const settle = () => act(async () => void (await new Promise((r) => setTimeout(r, 0))));

describe('useLoad', () => {
  let answers: ReturnType<typeof pending<string>>[] = [];
  let reload: () => void = () => {};
  function Shows({ dep }: { dep: number }) {
    const l = useLoad(() => {
      const p = pending<string>();
      answers.push(p);
      return p.promise;
    }, 'Could not load.', [dep]);
    reload = l.reload;
    return <p>{l.loaded.state === 'loaded' ? l.loaded.value : l.loaded.state === 'failed' ? `! ${l.loaded.message}` : '…'}</p>;
  }
  beforeEach(() => (answers = []));

  it('goes from loading to loaded, and keeps the shown value while it loads again', async () => {
    await act(async () => void render(<Shows dep={1} />, root));
    expect(root.textContent).toBe('…');
    answers[0]!.resolve('first');
    await settle();
    expect(root.textContent).toBe('first');
    act(() => reload());
    expect(answers).toHaveLength(2);
    expect(root.textContent).toBe('first');
    answers[1]!.resolve('second');
    await settle();
    expect(root.textContent).toBe('second');
  });

  it.each([
    ['the refusal\'s own words', new ApiError('Entry not found', 404, 'not_found', true), '! Entry not found'],
    ['the fallback for anything else', new Error('network'), '! Could not load.'],
  ])('shows %s on failure', async (_, error, shown) => {
    await act(async () => void render(<Shows dep={1} />, root));
    answers[0]!.reject(error);
    await settle();
    expect(root.textContent).toBe(shown);
  });

  it('drops an answer that arrives after it asked again', async () => {
    await act(async () => void render(<Shows dep={1} />, root));
    await act(async () => void render(<Shows dep={2} />, root));
    answers[1]!.resolve('new');
    await settle();
    answers[0]!.resolve('old');
    await settle();
    expect(root.textContent).toBe('new');
  });
});

describe('useSend', () => {
  let send: ReturnType<typeof useSend>['send'] = async () => false;
  let done = 0;
  function Sends() {
    const s = useSend(() => done++);
    send = s.send;
    return <p>{s.busy ? 'busy' : s.note ? `${s.note.ok ? 'ok' : 'no'}: ${s.note.text}` : 'idle'}</p>;
  }
  beforeEach(() => (done = 0));

  it('is busy while the run lasts, then shows its words and tells the screen', async () => {
    await act(async () => void render(<Sends />, root));
    const p = pending<string>();
    let sent: Promise<boolean> = Promise.resolve(false);
    act(() => void (sent = send(() => p.promise, 'Could not save.')));
    expect(root.textContent).toBe('busy');
    p.resolve('Saved.');
    await act(async () => void (await sent));
    expect(root.textContent).toBe('ok: Saved.');
    expect(done).toBe(1);
    expect(await sent).toBe(true);
  });

  it('shows the refusal and does not tell the screen', async () => {
    await act(async () => void render(<Sends />, root));
    let sent: Promise<boolean> = Promise.resolve(true);
    await act(async () => void (sent = send(() => Promise.reject(new ApiError('The books are closed.', 400, 'ledger_rule', true)), 'Could not save.')));
    expect(await sent).toBe(false);
    expect(root.textContent).toBe('no: The books are closed.');
    expect(done).toBe(0);
  });
});
