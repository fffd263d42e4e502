import { afterEach, describe, expect, it, vi } from 'vitest';
import { ApiError, noAnswer, activity, messageOf, request } from './client';

function answer(status: number, body: string) {
  vi.stubGlobal('fetch', vi.fn(async () => new Response(body, { status, headers: { 'Content-Type': 'application/json' } })));
}

afterEach(() => {
  vi.unstubAllGlobals();
});

async function refusal(p: Promise<unknown>): Promise<ApiError> {
  const e = await p.then(
    () => null,
    (err: unknown) => err,
  );
  expect(e).toBeInstanceOf(ApiError);
  return e as ApiError;
}

describe('calling the local API', () => {
  it('sends JSON and gives back the answer', async () => {
    answer(200, '{"farmId":"f1"}');
    await expect(request('POST', '/api/app/farm', { name: 'A' })).resolves.toEqual({ farmId: 'f1' });
    const [path, init] = vi.mocked(fetch).mock.calls[0]!;
    expect(path).toBe('/api/app/farm');
    expect(init?.method).toBe('POST');
    expect(init?.body).toBe('{"name":"A"}');
    expect((init?.headers as Record<string, string>)['Content-Type']).toBe('application/json');
  });

  it('turns a refusal into its message and code', async () => {
    answer(400, '{"error":"Enter the name of your farm.","code":"invalid_request"}');
    const e = await refusal(request('POST', '/api/app/farm', {}));
    expect([e.message, e.code, e.status, e.fromServer]).toEqual(['Enter the name of your farm.', 'invalid_request', 400, true]);
    expect(messageOf(e, 'fallback')).toBe('Enter the name of your farm.');
  });

  it('treats 202 queued as not done, with its message', async () => {
    answer(202, '{"error":"Saved on this computer; the Farm Server has not answered yet.","code":"queued"}');
    const e = await refusal(request('PATCH', '/api/farm', { name: 'A' }));
    expect([e.status, e.code]).toEqual([202, 'queued']);
  });

  it.each([
    ['a refusal without a message', 403, '{}'],
    ['an answer that is not JSON', 500, '<html>'],
  ])('%s leaves the wording to the screen', async (_l, status, body) => {
    answer(status, body);
    const e = await refusal(request('GET', '/api/farm'));
    expect(e.fromServer).toBe(false);
    expect(messageOf(e, 'Could not load the farm details.')).toBe('Could not load the farm details.');
  });

  it('a failed connection gives one message and ends the request', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(async () => {
        throw new TypeError('Failed to fetch');
      }),
    );
    const e = await refusal(request('GET', '/api/app/status'));
    expect([e.message, e.code, e.status]).toEqual([noAnswer(), 'network', 0]);
    expect(activity.running).toBe(0);
  });
});
