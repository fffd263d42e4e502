import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { VELMORA_BIN, screenshot, startBrowser, startServer } from './harness.mjs';

let server;
let browser;
before(async () => {
  const dataDir = join(mkdtempSync(join(tmpdir(), 'velmora-e2e-demo-')), 'farm');
  const made = spawnSync(VELMORA_BIN, ['demo', '--data', dataDir, '--animals', '30'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  server = await startServer({ dataDir });
  browser = await startBrowser();
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

test('velmora demo refuses a folder that already has a farm', () => {
  const again = spawnSync(VELMORA_BIN, ['demo', '--data', server.dataDir], { encoding: 'utf8' });
  assert.equal(again.status, 1);
  assert.match(again.stderr, /This data folder already has a farm\./);
});

test('the demo farm in the screens: the list, an animal and a new weight', async () => {
  const active = (await server.api('GET', '/api/animals?status=active')).body.animals;
  assert.ok(active.length > 0 && active.length <= 30);
  const cow = active[0];
  const before = (await server.api('GET', `/api/animal/${cow.id}/weight`)).body.weights;
  assert.equal(before.length, 6);

  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const url = new URL(server.url);
  url.hash = '/animals';
  await page.goto(url.href);
  await page.getByRole('heading', { level: 1, name: `Animals (${active.length})` }).waitFor();
  await page.getByText(cow.tag_id, { exact: true }).first().waitFor();

  url.hash = `/animals/${cow.id}`;
  await page.goto(url.href);
  await page.getByRole('heading', { level: 1, name: cow.tag_id }).waitFor();
  await page.getByText(`${before[0].kg} kg`).first().waitFor();
  await page.getByLabel('Weight (kg)').fill('512.5');
  await page.getByRole('button', { name: 'Save weight' }).click();
  await page.getByText('Weight saved').waitFor();
  await page.getByText('512.5 kg').waitFor();
  const after = (await server.api('GET', `/api/animal/${cow.id}/weight`)).body.weights;
  assert.equal(after.length, 7);
  assert.equal(after[0].kg, 512.5);
  await screenshot(page, 'demo-animal');
});

test("the demo farm's Home: money in hand, a short Do not sell list, milk every day of the week", async () => {
  const page = browser.context.pages()[0] ?? (await browser.context.newPage());
  const url = new URL(server.url);
  url.hash = '/dashboard';
  await page.goto(url.href);
  const money = page.locator('.figure-tile').filter({ has: page.getByRole('heading', { name: 'Money in hand' }) });
  // The tile shows "…" until the summary is read.
  await money.locator('.figure-value', { hasText: /Rs/ }).waitFor();
  assert.match(await money.locator('.figure-value').innerText(), /^Rs [0-9,]+$/, 'money in hand is not negative');
  const week = page.locator('section.milk-week .week-bar-litres');
  await week.last().waitFor();
  assert.ok((await week.allInnerTexts()).every((l) => / L$/.test(l)), 'the demo milks every day');
  const held = page.locator('section.do-not-sell .do-not-sell-block');
  await held.first().waitFor();
  assert.ok((await held.count()) <= 5);
  const { money: inHand } = (await server.api('GET', '/api/finance/summary')).body;
  assert.ok(inHand.cash > 0, JSON.stringify(inHand));
  await screenshot(page, 'demo-home');
});
