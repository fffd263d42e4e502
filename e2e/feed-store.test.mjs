import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard' });
  const on = await app.server.api('PUT', '/api/farm/sections', { feed_store: true, tmr: true });
  assert.equal(on.status, 200, JSON.stringify(on.body));
  const grp = {
    species: 'cattle', cls: 'milking', bw: 500, milk: 20, fatPct: 4, proteinPct: 3.3, dim: 120, older: 0.7, bcs: 3,
    pregDays: 0, gain: 0, maint: 0.1, heat: 'none', head: 4, milkPrice: 150,
  };
  const ration = await app.server.api('POST', '/api/ration', {
    action: 'ration', name: 'Milking herd', grp, in_use: true, lines: [{ feed: 'maize_grain', kg: 5 }],
  });
  assert.equal(ration.status, 200, JSON.stringify(ration.body));
  // The page read the farm's sections when it opened, before they were on.
  await app.page.reload();
  await app.page.getByRole('link', { name: 'Feed store' }).first().waitFor();
});
after(() => app?.close());

test('Feed store and TMR: buy feed in bags, feed a group for a day, the store drops and the books carry the cost', async () => {
  const { page } = app;
  await page.goto(new URL('#/feed-store', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Feed store' }).waitFor();
  await page.getByText('Nothing in the store yet').waitFor();

  await page.getByRole('button', { name: 'Buy feed' }).click();
  const buy = page.getByRole('dialog', { name: 'Buy feed' });
  await buy.getByLabel(/^Feed/).selectOption('maize_grain');
  await buy.getByLabel('By the').selectOption('bag');
  await buy.getByLabel('How many bags').fill('10');
  await buy.getByLabel('One bag weighs, kg').fill('50');
  await buy.getByText('That is 500.00 kg.').waitFor();
  await buy.getByLabel('What it cost, Rs (all of it)').fill('40000');
  await buy.getByText('That is Rs 80.00 per kg.').waitFor();
  await buy.getByLabel('Paid').selectOption('cash');
  await buy.getByRole('button', { name: 'Save' }).click();
  await buy.waitFor({ state: 'detached' });
  await page.getByText('Buy feed saved: Maize grain, ground (makai), 500.00 kg.').waitFor();
  await page.getByText('0.50 t').waitFor();
  const row = page.getByRole('row', { name: /Maize grain, ground/ }).first();
  await row.getByText('500.00').first().waitFor();
  await row.getByText('80.00').waitFor();
  await screenshot(page, 'feed-store');

  // The group eats the milking ration; its batch is 4 head × 5 kg with 3% extra.
  await page.goto(new URL('#/ration/tmr', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'TMR' }).waitFor();
  await page.getByText('No groups yet').waitFor();
  await page.getByRole('button', { name: 'New group' }).click();
  const group = page.getByRole('dialog', { name: 'New group' });
  await group.getByLabel('Name').fill('High milkers');
  await group.getByLabel('How many animals').fill('4');
  assert.equal(await group.getByLabel('Ration they eat').inputValue() !== '', true);
  await group.getByRole('button', { name: 'Save' }).click();
  await page.getByText('High milkers saved.').waitFor();
  const card = page.locator('section.tmr-group', { hasText: 'High milkers' });
  await card.getByText("Today's batch").waitFor();
  await card.getByRole('cell', { name: '20.6' }).first().waitFor();

  await card.getByRole('button', { name: 'Record feeding' }).click();
  const fed = page.getByRole('dialog', { name: 'Record feeding: High milkers' });
  await fed.getByText('As planned: just save, or change a kg if you fed differently. The feed is taken out of the Feed store.').waitFor();
  await fed.getByRole('button', { name: 'Save' }).click();
  await page.getByText('Feeding saved: High milkers, 20.6 kg, taken from the Feed store.').waitFor();
  await card.getByText('Fed today', { exact: true }).waitFor();
  await page.getByRole('row', { name: /High milkers/ }).getByText('from the store').waitFor();
  await screenshot(page, 'tmr');

  // Back in the store: 20.6 kg out at Rs 80 a kg.
  await page.goto(new URL('#/feed-store', app.server.url).href);
  await page.getByRole('row', { name: /Maize grain, ground/ }).first().getByText('479.40').waitFor();
  await page.getByRole('row', { name: /Fed out/ }).getByText('−20.60').waitFor();
  await page.getByRole('row', { name: /Fed out/ }).getByText('−1648.00').waitFor();

  await page.goto(new URL('#/finance/books', app.server.url).href);
  await page.getByText('Maize grain, ground fed out: 20.6 kg').waitFor();
});
