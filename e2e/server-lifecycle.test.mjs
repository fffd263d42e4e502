import assert from 'node:assert/strict';
import { rmSync } from 'node:fs';
import { test } from 'node:test';
import { startServer } from './harness.mjs';

test('without the token nothing is served and nothing is written', async () => {
  const server = await startServer();
  try {
    const api = await fetch(`${server.origin}/api/app/farm`, {
      method: 'POST',
      body: JSON.stringify({ name: 'Intruder Farm' }),
    });
    assert.equal(api.status, 401);
    const wrong = await fetch(`${server.origin}/api/app/status`, { headers: { Authorization: 'Bearer nope' } });
    assert.equal(wrong.status, 401);
    const page = await fetch(`${server.origin}/`);
    assert.equal(page.status, 401);
    const status = await server.api('GET', '/api/app/status');
    assert.equal(status.body.phase, 'setup');
  } finally {
    await server.stop();
  }
});

for (const signal of ['SIGTERM', 'SIGINT']) {
  test(`a farm answered before ${signal} is there after a restart`, async () => {
    const first = await startServer();
    const made = await first.api('POST', '/api/app/farm', { name: 'Kept Farm', country: 'PK' });
    assert.equal(made.status, 200);
    assert.equal(await first.stop({ keepData: true, signal }), 0);

    const second = await startServer({ dataDir: first.dataDir });
    try {
      assert.notEqual(second.token, first.token, 'every run has its own token');
      const status = await second.api('GET', '/api/app/status');
      assert.equal(status.body.phase, 'ready');
      assert.equal(status.body.farm.farmId, made.body.farmId);
      assert.equal(status.body.farm.name, 'Kept Farm');
    } finally {
      await second.stop();
      rmSync(first.dataDir, { recursive: true, force: true });
    }
  });
}
