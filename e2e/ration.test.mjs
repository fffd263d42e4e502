import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard' });
  for (const tag of ['C001', 'C002', 'C003', 'C004']) {
    const made = await app.server.api('POST', '/api/animals', { tag_id: tag, sex: 'female', life_stage: 'milking_cow' });
    assert.equal(made.status, 200, JSON.stringify(made.body));
  }
});
after(() => app?.close());

// Prices a feed through its "Change" dialog on Feeds and prices.
async function price(page, name, unit, amount, bagKg) {
  await page.getByRole('button', { name: `Change: ${name}` }).click();
  const dialog = page.getByRole('dialog', { name });
  await dialog.getByLabel('Bought by the').selectOption(unit);
  await dialog.getByLabel(/^Price, Rs per/).fill(String(amount));
  if (bagKg) await dialog.getByLabel('Bag weight, kg').fill(String(bagKg));
  await dialog.getByRole('button', { name: 'Save' }).click();
  await dialog.waitFor({ state: 'detached' });
}

test('Ration: price four feeds, build a ration, take a cheaper one, print the feeding sheet', async () => {
  const { page } = app;
  await page.goto(new URL('#/ration', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Ration' }).waitFor();
  await page.getByText('No rations yet').waitFor();
  await page.getByRole('link', { name: 'Feeds and prices' }).click();
  await page.getByRole('heading', { level: 1, name: 'Feeds and prices' }).waitFor();

  await price(page, 'Maize silage, typical (28-32% DM)', 'kg', 20);
  await price(page, 'Wheat straw (local)', 'kg', 12);
  await price(page, 'Maize grain, ground', 'maund', 3200);
  await price(page, 'Canola meal', 'bag', 5500, 50);
  await page.getByLabel('Show').selectOption('priced');
  const grain = page.getByRole('row', { name: /Maize grain, ground/ });
  await grain.getByText('Rs 3,200 / maund').waitFor();
  await page.getByRole('row', { name: /Canola meal/ }).getByText('Rs 5,500 / bag').waitFor();
  await screenshot(page, 'ration-feeds');

  // A new ration for the milking cows: the herd gives the head count.
  await page.getByRole('link', { name: 'Rations' }).first().click();
  await page.getByRole('link', { name: 'New ration' }).click();
  await page.getByRole('heading', { level: 1, name: 'New ration' }).waitFor();
  await page.getByLabel('Name of this ration').fill('Milking herd');
  assert.equal(await page.getByLabel('Head', { exact: true }).inputValue(), '4');
  await page.getByLabel('Milk, litres a day').fill('20');
  for (const [name, kg] of [['Maize silage, typical (28-32% DM)', '30'], ['Wheat straw (local)', '1'], ['Maize grain, ground', '5'], ['Canola meal', '4']]) {
    await page.getByLabel('Add a feed').selectOption({ label: name });
    await page.getByLabel(`kg as fed: ${name}`).fill(kg);
  }
  const balance = page.locator('section.balance-card');
  await balance.getByText('Energy', { exact: true }).waitFor();
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText('Ration saved').waitFor();
  await page.waitForURL(/#\/ration\/[0-9a-f-]{36}$/);

  // The cheaper ration, worked out by the core and taken into the editor.
  await page.getByRole('button', { name: 'Suggest a cheaper ration' }).click();
  const dialog = page.getByRole('dialog', { name: 'Suggest a cheaper ration' });
  await dialog.getByRole('button', { name: 'Work it out' }).click();
  await dialog.getByRole('table').waitFor();
  const cost = await dialog.getByText(/^Feed cost per head:/).textContent();
  const [before, after] = [...cost.matchAll(/Rs ([\d,]+)/g)].map((m) => Number(m[1].replace(/,/g, '')));
  assert.ok(after < before, cost);
  await dialog.getByRole('button', { name: 'Use this ration' }).click();
  await page.getByText('Ration changed. Check it, then save.').waitFor();
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText('Ration saved').waitFor();

  const stored = await app.server.api('GET', '/api/ration');
  assert.equal(stored.body.rations.length, 1);
  const saved = stored.body.rations[0];
  assert.equal(saved.name, 'Milking herd');
  assert.equal(saved.grp.head, 4);
  const checked = await app.server.api('POST', '/api/ration', { action: 'evaluate', grp: saved.grp, lines: saved.lines });
  assert.ok(checked.body.evaluation.money.cost < before, JSON.stringify(saved.lines));

  // The feeding sheet, printed.
  const sheet = page.locator('section.feeding-sheet');
  await sheet.getByRole('heading', { name: 'Feeding sheet: Milking herd' }).waitFor();
  await sheet.getByText('For 4 head, kg').waitFor();
  await page.evaluate(() => {
    window.printed = 0;
    window.print = () => {
      window.printed += 1;
    };
  });
  await sheet.getByRole('button', { name: 'Print' }).click();
  assert.equal(await page.evaluate(() => window.printed), 1);
  await page.emulateMedia({ media: 'print' });
  assert.equal(await sheet.isVisible(), true);
  assert.equal(await page.getByRole('heading', { level: 1 }).isVisible(), false);
  const pdf = await page.pdf({ format: 'A4' });
  assert.equal((pdf.toString('latin1').match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length, 1, 'the sheet prints alone on one page');
  await page.emulateMedia({ media: 'screen' });
  await screenshot(page, 'ration-editor');

  // The list shows it with its cost.
  await page.goto(new URL('#/ration', app.server.url).href);
  const card = page.locator('section.ration-card', { hasText: 'Milking herd' });
  await card.getByText('Feed per head').waitFor();
  assert.deepEqual(app.errors, []);
});
