import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  // A computer in Karachi: the form starts on Pakistan and its zone.
  app = await openApp({ timezoneId: 'Asia/Karachi' });
});
after(() => app?.close());

test('a new farm is set up from the empty screen', async () => {
  const { page, server } = app;
  await page.getByRole('heading', { name: 'Welcome to Velmora' }).waitFor();
  await page.getByText('Set up the farm this computer will keep.').waitFor();

  const country = page.getByLabel('Country');
  const zone = page.getByLabel('Time zone');
  await page.locator('select[name=country] option', { hasText: 'Pakistan' }).first().waitFor({ state: 'attached' });
  assert.equal(await country.inputValue(), 'PK');
  assert.equal(await zone.inputValue(), 'Asia/Karachi');
  const firstCountry = await page.locator('select[name=country] option').nth(1).textContent();
  assert.equal(firstCountry, 'Pakistan');
  assert.match(await page.locator('select[name=timezone] option:checked').textContent(), /^Asia\/Karachi \(UTC\+05:00\)$/);

  // Another country resets the zone to that country's own.
  await country.selectOption('GB');
  assert.equal(await zone.inputValue(), 'Europe/London');
  await country.selectOption('PK');
  assert.equal(await zone.inputValue(), 'Asia/Karachi');

  await page.getByLabel('Farm name').fill('Green Acres');
  await page.getByLabel('Password', { exact: true }).fill('one-secret');
  await page.getByLabel('Password again').fill('another-secret');
  await page.getByRole('button', { name: 'Create the farm' }).click();
  await page.getByText('The two passwords are not the same.').waitFor();
  assert.equal((await server.api('GET', '/api/app/status')).body.phase, 'setup');

  await page.getByLabel('Password', { exact: true }).fill('');
  await page.getByLabel('Password again').fill('');
  await page.getByRole('button', { name: 'Create the farm' }).click();

  await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
  await screenshot(page, 'home-after-setup');
  const status = (await server.api('GET', '/api/app/status')).body;
  assert.equal(status.phase, 'ready');
  assert.deepEqual([status.farm.name, status.farm.timezone], ['Green Acres', 'Asia/Karachi']);
  const farm = (await server.api('GET', '/api/farm')).body;
  assert.equal(farm.country, 'PK');

  // The farm is there after the page is opened again.
  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
});

test('the core\u2019s refusal reaches the set-up screen as it was worded', async () => {
  // This computer has a farm now; a second set-up is refused by the core.
  const res = await app.page.evaluate(async () => {
    const r = await fetch('/api/app/farm', { method: 'POST', body: JSON.stringify({ name: 'Second' }), headers: { 'Content-Type': 'application/json' } });
    return r.json();
  });
  assert.equal(res.error, 'This computer already has a farm.');
});

test('join and restore are offered but not ready yet', async () => {
  const fresh = await openApp();
  try {
    const p = fresh.page;
    await p.getByRole('button', { name: 'Join a Farm Server instead' }).click();
    await p.getByLabel('Farm Server address').fill('https://farm.example');
    await p.getByRole('button', { name: 'Join', exact: true }).click();
    await p.getByText('Joining a Farm Server is not ready yet').waitFor();
    // The join card carries the language switch, as the sign-in card does.
    await p.getByRole('radio', { name: 'اردو' }).check();
    assert.equal(await p.evaluate(() => document.documentElement.dir), 'rtl');
    await p.getByRole('radio', { name: 'English' }).check();
    await p.getByRole('button', { name: 'Restore from a backup' }).click();
    await p.getByText('Put back a farm from a backup made by Velmora').waitFor();
    await p.getByRole('button', { name: 'Start a new farm instead' }).click();
    await p.getByLabel('Farm name').waitFor();
    assert.deepEqual(fresh.errors, []);
  } finally {
    await fresh.close();
  }
});

test('the first run can be done in Urdu: the new-farm card switches, redraws and mirrors', async () => {
  const fresh = await openApp({ timezoneId: 'Asia/Karachi' });
  try {
    const p = fresh.page;
    await p.getByRole('heading', { name: 'Welcome to Velmora' }).waitFor();
    await p.getByLabel('Farm name').fill('Sabz Bagh');
    const card = p.locator('form.setup-card');
    await card.getByRole('radio', { name: 'اردو' }).check();
    assert.deepEqual(await p.evaluate(() => [document.documentElement.lang, document.documentElement.dir]), ['ur', 'rtl']);
    await p.getByRole('heading', { level: 1, name: 'ویلمورا میں خوش آمدید' }).waitFor();
    // What was typed stays; every label is Urdu; the form runs from the right.
    assert.equal(await p.getByLabel('فارم کا نام').inputValue(), 'Sabz Bagh');
    // The card's own words: every text outside the list boxes (whose country and zone names are the platform's).
    const text = await card.evaluate((el) => {
      const out = [];
      const walk = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      for (let n = walk.nextNode(); n; n = walk.nextNode()) if (!n.parentElement.closest('select')) out.push(n.textContent);
      return out.join(' ');
    });
    const latin = text.replace(/English/g, '').match(/[A-Za-z]{2,}/g);
    assert.equal(latin, null, `English left on the Urdu card: ${latin}`);
    const cardBox = await card.boundingBox();
    const title = await card.locator('.card-title').boundingBox();
    assert.ok(title.x + title.width > cardBox.x + cardBox.width - 40, 'the title starts at the right edge');
    assert.equal(await card.locator('input[name=name]').evaluate((el) => getComputedStyle(el).direction), 'rtl');
    await screenshot(p, 'setup-urdu');

    await p.getByRole('button', { name: 'فارم بنائیں' }).click();
    await p.getByRole('heading', { level: 1, name: 'Sabz Bagh' }).waitFor();
    // Home follows in Urdu, its date in Urdu words.
    const today = await p.locator('.page-header p').first().innerText();
    assert.doesNotMatch(today, /[A-Za-z]/, `Home's date: ${today}`);
    assert.equal(await p.locator('.sidebar .brand-sub').innerText(), 'فارم کا انتظام');
    assert.deepEqual(fresh.errors, []);
  } finally {
    await fresh.close();
  }
});
