import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/about' });
});
after(() => app?.close());

test('About shows the browser preview and the database report', async () => {
  const { page, server } = app;
  await page.getByRole('heading', { level: 1, name: 'About' }).waitFor();
  await page.getByText('Version browser preview').waitFor();
  await page.getByText('Browser preview', { exact: true }).waitFor();
  assert.equal(await page.locator('.about-standalone').textContent(), 'Standalone: nothing leaves this computer.');
  // The preview has no installed program or computer to describe.
  assert.equal(await page.locator('.about-computer').count(), 0);
  assert.equal(await page.locator('.about-farm').textContent(), 'Farm Green Acres');

  const { report } = (await server.api('GET', '/api/app/status')).body;
  assert.equal(
    await page.locator('.about-database').textContent(),
    `Database ${report.clientId.slice(0, 8)} · ${report.tables} tables · stored in a database file on this computer`,
  );
  await screenshot(page, 'about');
});

test('Settings shows the farm details and saves a new name', async () => {
  const { page, server } = app;
  await page.locator('.sidebar').getByRole('link', { name: 'Settings' }).click();
  const name = page.getByLabel('Farm Name');
  await name.waitFor();
  assert.equal(await name.inputValue(), 'Green Acres');
  assert.equal(await page.getByLabel('Country').inputValue(), 'PK');
  assert.equal(await page.getByLabel('Timezone').inputValue(), 'Asia/Karachi');
  await name.fill('  ');
  await page.getByRole('button', { name: 'Save Settings' }).click();
  await page.getByText('Enter the farm name.').waitFor();
  await name.fill('Blue Meadows');
  await page.getByRole('button', { name: 'Save Settings' }).click();
  await page.getByText('Farm details saved.').waitFor();
  assert.equal((await server.api('GET', '/api/farm')).body.name, 'Blue Meadows');
  await page.locator('.sidebar .brand-name', { hasText: 'Blue Meadows' }).waitFor();
});

test('Settings turns a farm section on', async () => {
  const { page, server } = app;
  const feedStore = page.getByRole('switch', { name: /Feed store/ });
  assert.equal(await feedStore.isChecked(), false);
  await feedStore.click();
  await page.getByText('Feed store turned on.').waitFor();
  assert.deepEqual((await server.api('GET', '/api/farm/sections')).body.sections, { feed_store: true, tmr: false });
});

test('an unknown path shows Home', async () => {
  const { page } = app;
  await page.evaluate(() => {
    location.hash = '#/no-such-screen';
  });
  await page.getByRole('navigation', { name: 'Daily jobs' }).waitFor();
  assert.equal(app.errors.length, 0);
});
