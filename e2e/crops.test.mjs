import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/crops' });
});
after(() => app?.close());

// A day `days` before the farm's today (the farm is in Karachi).
function daysAgo(days) {
  const now = new Date(Date.now() + 5 * 3600_000);
  now.setUTCDate(now.getUTCDate() - days);
  return now.toISOString().slice(0, 10);
}

test('Crops: a field sown, worked, cut and sold, then costed and in the books', async () => {
  const { page, server } = app;
  const sownOn = daysAgo(30);
  await page.getByRole('heading', { level: 1, name: 'Crops' }).waitFor();
  await page.getByText('No fields yet').waitFor();

  await page.getByRole('button', { name: 'Add a field' }).click();
  const fieldForm = page.getByRole('dialog', { name: 'Add a field' });
  await fieldForm.getByLabel('Name or number').fill('North');
  await fieldForm.getByLabel('Acres', { exact: true }).fill('3');
  await fieldForm.getByLabel('+ Kanal').fill('8');
  await fieldForm.getByText('4 acres (8 kanal = 1 acre)').waitFor();
  await fieldForm.getByRole('button', { name: 'Save field' }).click();
  await page.getByRole('heading', { name: 'Fields, month by month' }).waitFor();

  await page.getByRole('button', { name: 'Plan a crop' }).click();
  const planForm = page.getByRole('dialog', { name: 'Plan a crop' });
  await planForm.getByLabel('Crop').selectOption('oats');
  await planForm.getByLabel('Acres').fill('2');
  await planForm.getByLabel('Planned sowing date').fill(sownOn);
  await planForm.getByRole('button', { name: 'Save to the plan' }).click();
  await page.getByRole('heading', { name: 'Planned' }).waitFor();

  await page.locator('.crop-card a', { hasText: 'Oats' }).click();
  await page.getByRole('heading', { level: 1, name: 'Oats' }).waitFor();
  await page.getByLabel('Sown on').fill(sownOn);
  await page.getByRole('button', { name: 'Crop sown' }).click();
  await page.getByText('Sowing saved').waitFor();

  // Two work steps: the ploughing with its bill, then the first irrigation.
  const plough = page.locator('li', { hasText: 'Deep ploughing + 3–4 ploughings with planking' });
  await plough.getByRole('button', { name: 'Add a cost' }).click();
  const costForm = page.getByRole('dialog', { name: 'Deep ploughing + 3–4 ploughings with planking' });
  await costForm.getByLabel('Item or work').fill('Ploughing');
  await costForm.getByLabel('Quantity').fill('2');
  await costForm.getByRole('button', { name: /Guide: Rs 2,500/ }).click();
  await costForm.getByText('Total Rs 5,000').waitFor();
  await costForm.getByRole('button', { name: 'Save cost' }).click();
  await plough.getByText(/done/).waitFor();
  const irrigation = page.locator('li', { hasText: 'First irrigation' });
  await irrigation.getByRole('button', { name: 'Done' }).click();
  await irrigation.getByText(/done/).waitFor();

  await page.getByRole('button', { name: 'Add a cost' }).first().click();
  const dap = page.getByRole('dialog', { name: 'Add a cost' });
  await dap.getByLabel('What for').selectOption('fertiliser');
  await dap.getByLabel('Item or work').fill('DAP');
  await dap.getByLabel('Quantity').fill('2');
  await dap.getByLabel('Rate per bag (Rs)').fill('16000');
  await dap.getByRole('button', { name: 'Save cost' }).click();
  await page.locator('[data-figure=cost]', { hasText: 'Rs 37,000' }).waitFor();
  await page.locator('[data-figure=held]', { hasText: 'Rs 37,000' }).waitFor();

  await page.getByRole('button', { name: 'Record a cut' }).click();
  const cut = page.getByRole('dialog', { name: 'Record a cut' });
  await cut.getByLabel('How much was cut').fill('6');
  assert.equal(await cut.getByLabel('This is the last cut — the crop is finished').isChecked(), true);
  await cut.getByRole('button', { name: 'Save cut' }).click();
  await page.locator('[data-figure=held]', { hasText: 'Rs 0' }).waitFor();

  await page.getByRole('button', { name: 'Sold from this crop' }).click();
  const sale = page.getByRole('dialog', { name: 'Sold from this crop' });
  await sale.getByLabel('Kilograms (optional)').fill('2000');
  await sale.getByLabel('Amount (Rs)').fill('10000');
  await sale.getByRole('button', { name: 'Save sale' }).click();
  await page.getByRole('list', { name: 'Sales' }).getByText('Rs 10,000').waitFor();
  await screenshot(page, 'crop-page');

  await page.goto(new URL('#/crops/costs', page.url()).href);
  await page.getByRole('heading', { level: 1, name: 'Crop costing' }).waitFor();
  const row = page.getByRole('table', { name: 'Every crop' }).getByRole('row', { name: /Oats/ });
  await row.getByText('Rs 37,000').waitFor();
  await row.getByText('Rs 18,500').waitFor();
  await row.getByText('Rs 6,167').waitFor();
  await row.getByText('Rs 247').waitFor(); // per maund: 6,000 kg is 150 maunds
  await screenshot(page, 'crop-costing');

  await page.goto(new URL('#/finance/books', page.url()).href);
  await page.getByText(/Fodder sold: Oats, North/).waitFor();
  await page.getByText(/Last cut: Oats, North/).waitFor();
  const summary = (await server.api('GET', '/api/finance/summary')).body;
  assert.ok(summary.recent.some((e) => /^Fertiliser and manure: DAP 2 bag — Oats, North \(/.test(e.memo ?? '')));
  const plan = (await server.api('GET', '/api/crops')).body;
  assert.equal(plan.sowings[0].status, 'finished');
  assert.equal(plan.sowings[0].held, 0);
});

test("Crops: a cost entered as money out on the Finance home joins the crop's cost sheet", async () => {
  const { page, server } = app;
  await page.goto(new URL('#/finance', page.url()).href);
  await page.getByRole('heading', { level: 1, name: 'Finance' }).waitFor();
  await page.getByRole('button', { name: 'Money out' }).click();
  const form = page.getByRole('dialog', { name: 'Money out' });
  await form.getByLabel('What is it for?').selectOption({ label: 'Crop labour' });
  const crop = form.getByLabel('Which crop?');
  const oats = (await crop.locator('option').allInnerTexts()).find((t) => /^Oats.*, North \(.*\) — finished$/.test(t));
  assert.ok(oats, 'the crop cut last ends within 90 days and is offered as finished');
  await crop.selectOption({ label: oats });
  await form.getByLabel('Item or work').fill('Cutting labour');
  await form.getByLabel('Amount (Rs)').fill('1200');
  await form.getByRole('button', { name: 'Save' }).click();
  await page.getByText('Saved: Money out Rs 1,200 — added to the crop').waitFor();

  const plan = (await server.api('GET', '/api/crops')).body;
  const sowing = (await server.api('GET', `/api/crops/sowings/${plan.sowings[0].id}`)).body;
  const cost = sowing.costs.find((c) => c.item === 'Cutting labour');
  assert.ok(cost, JSON.stringify(sowing.costs));
  assert.equal(cost.amount, 1200);
  assert.equal(cost.category, 'labour');
});

test('Crops: undo a sale, copy the season forward, budget the next one from it, and the accounts', async () => {
  const { page, server } = app;
  const first = (await server.api('GET', '/api/crops')).body.sowings[0];
  await page.goto(new URL(`#/crops/${first.id}`, page.url()).href);
  const sales = page.getByRole('list', { name: 'Sales' });
  await sales.getByText('Rs 10,000').waitFor();
  await sales.getByRole('button', { name: 'Undo' }).click();
  const ask = page.getByRole('alertdialog', { name: 'Undo this record?' });
  await ask.getByRole('button', { name: 'Undo' }).click();
  await ask.waitFor({ state: 'detached' });
  const after = (await server.api('GET', `/api/crops/sowings/${first.id}`)).body;
  assert.deepEqual(after.sales.map((s) => [s.amount, s.undone, s.reverses_sale_id !== null]).sort(), [[-10000, false, true], [10000, true, false]]);

  await page.goto(new URL('#/crops', page.url()).href);
  const copy = page.locator('section', { has: page.getByRole('heading', { name: 'Plan next year from a past season' }) });
  await copy.getByRole('button', { name: 'Copy to next year' }).click();
  await copy.getByText('1 crop added to the plan').waitFor();
  await copy.getByRole('button', { name: 'Copy to next year' }).click();
  await copy.getByText('Already in the plan').waitFor();
  const plan = (await server.api('GET', '/api/crops')).body;
  assert.deepEqual(plan.sowings.map((s) => s.status).sort(), ['finished', 'planned']);

  await page.goto(new URL('#/crops/budget', page.url()).href);
  await page.getByRole('button', { name: 'New budget' }).first().click();
  const form = page.getByRole('dialog', { name: 'New budget' });
  await form.getByLabel('Crop', { exact: true }).selectOption('oats');
  // Next year's sowing: its season follows the one grown, whose lines fill the budget.
  const nextYear = `${Number(first.planned_sow_on.slice(0, 4)) + 1}${first.planned_sow_on.slice(4)}`;
  await form.getByLabel('Planned sowing').fill(nextYear);
  await form.getByLabel('Acres').fill('2');
  await form.getByLabel('Target t / acre').fill('20');
  await form.getByRole('button', { name: 'Fill from last season' }).click();
  await form.getByText(/^Quantities from .*; rates are the latest you paid\.$/).waitFor();
  await form.getByRole('button', { name: 'Save budget' }).click();
  await form.waitFor({ state: 'detached' });
  const budgets = (await server.api('GET', '/api/crops/reports?report=budgets')).body.budgets;
  assert.equal(budgets.length, 1);
  // Last season's lines per acre: 37,000 and the 1,200 of labour from Finance, on 2 acres.
  assert.equal(budgets[0].totals.perAcre, 19100);
  await page.locator('.budget-card').getByText('Rs 38,200').first().waitFor();

  await page.goto(new URL('#/crops/accounts', page.url()).href);
  await page.getByRole('heading', { name: 'Spent on crops' }).waitFor();
  await page.getByRole('heading', { name: 'Spent, by category' }).waitFor();
  await screenshot(page, 'crop-accounts');
});
