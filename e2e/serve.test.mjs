import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp } from './harness.mjs';

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());

test('the served page reads the start-up status through its own origin', async () => {
  const status = await app.page.evaluate(async () => {
    const res = await fetch('/api/app/status');
    return { code: res.status, body: await res.json() };
  });
  assert.equal(status.code, 200);
  assert.equal(status.body.phase, 'setup');
  assert.equal(status.body.farm, null);
  assert.equal(status.body.version, '0.3.0');
});

test('the page is the built one: title, root element, one script, one style sheet', async () => {
  const shape = await app.page.evaluate(() => ({
    title: document.title,
    root: !!document.getElementById('root'),
    scripts: document.querySelectorAll('script[src]').length,
    sheets: document.querySelectorAll('link[rel=stylesheet]').length,
  }));
  assert.deepEqual(shape, { title: 'Velmora', root: true, scripts: 1, sheets: 1 });
});
