import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

const FMD = '5ace1b00-0000-4000-8000-000000000011';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/health/treatments' });
  for (const body of [
    { tag_id: 'C201', breed: 'Sahiwal', sex: 'female', life_stage: 'milking_cow' },
    { tag_id: 'C202', breed: 'Sahiwal', sex: 'female', life_stage: 'milking_cow' },
  ]) {
    const r = await app.server.api('POST', '/api/animals', body);
    assert.equal(r.status, 200, JSON.stringify(r.body));
  }
});
after(() => app?.close());

test('Treatments: record a treatment with 3 milk days paid from the bank; the cow is in the Withdrawal Register and its Do not sell card', async () => {
  const { page, server, errors } = app;
  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'Treatments' }).waitFor();
  await page.getByRole('button', { name: 'Add event' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add Treatment event' });
  await dialog.waitFor();
  await dialog.getByRole('button', { name: 'Save event' }).click();
  await dialog.getByRole('alert').filter({ hasText: 'Animal tag is required' }).waitFor();

  await dialog.getByLabel('Animal tag *').fill('C201');
  await dialog.getByLabel('Case type *').selectOption({ label: 'Mastitis' });
  await dialog.getByLabel('Time administered').fill('21:30');
  await dialog.getByLabel('Administered by *').fill('Dr Amin');
  await dialog.getByLabel('Drug / product').fill('Oxytet LA');
  await dialog.getByLabel('Dose & frequency').fill('20 ml once');
  await dialog.getByLabel('Cost').fill('1500');
  await dialog.getByLabel('Milk discard (days)').fill('3');
  // A typed cost asks how it was paid before it saves.
  await dialog.getByRole('button', { name: 'Save event' }).click();
  await dialog.getByText('Say how it was paid: cash, bank, wallet or on credit.').waitFor();
  await dialog.getByLabel('Paid from').selectOption({ label: 'Bank' });
  await dialog.getByRole('button', { name: 'Save event' }).click();
  await dialog.waitFor({ state: 'detached' });

  // The alerts card and the register both name the cow.
  await page.getByRole('heading', { name: 'Alerts & To-do (1)' }).waitFor();
  await page.getByRole('tab', { name: 'Withdrawal Register' }).click();
  const register = page.getByRole('table', { name: 'Withdrawal Register' });
  await register.getByRole('button', { name: 'C201' }).waitFor();
  await register.getByText('Milk (do not add to tank)').waitFor();
  await register.getByText('Oxytet LA').waitFor();
  assert.match(await register.locator('tbody tr').first().innerText(), /@ 22:00/);
  await page.getByText('DO NOT ADD TO TANK', { exact: true }).waitFor();
  await screenshot(page, 'health-withdrawal-register');

  // The cost went to the books once.
  const rows = await server.api('GET', '/api/health/data');
  assert.equal(rows.body.health.length, 1);
  assert.equal(rows.body.health[0].cost, 1500);
  // ... from the bank, not from cash.
  const money = (await server.api('GET', '/api/finance/summary')).body.money;
  assert.equal(money.bank, -1500, JSON.stringify(money));
  assert.equal(money.cash, 0, JSON.stringify(money));

  // History with its total, and the cow's timeline.
  await page.getByRole('tab', { name: 'History & Costs' }).click();
  await page.getByText('Total recorded treatment cost:').waitFor();
  // The notes read as words, not as the stored "key: value | …".
  const history = page.getByRole('table', { name: 'History & Costs' });
  await history.locator('.detail-notes li', { hasText: 'Given by: Dr Amin' }).waitFor();
  await history.locator('.detail-notes li', { hasText: 'Medicine: Oxytet LA' }).waitFor();
  assert.doesNotMatch(await history.innerText(), /administered_by|admin_time/);
  await history.getByRole('button', { name: 'C201' }).click();
  const timeline = page.getByRole('dialog', { name: 'Cow C201 — Health Timeline' });
  await timeline.getByText('Treatment: Mastitis').waitFor();
  await timeline.getByRole('button', { name: 'Close' }).click();

  // The animal page carries the Do not sell card.
  const cow = (await server.api('GET', '/api/animals')).body.animals.find((a) => a.tag_id === 'C201');
  await page.goto(new URL(`#/animals/${cow.id}`, server.url).href);
  const card = page.locator('section.do-not-sell');
  await card.getByRole('heading', { name: 'Do not sell' }).waitFor();
  await card.getByText('do not sell or drink until').waitFor();
  await card.getByText('Medicine is still in the animal. Selling early is not safe.').waitFor();
  assert.match(await card.innerText(), /10:00 pm \((\d+ days left|1 day left)\)/);
  await screenshot(page, 'health-do-not-sell');

  // C202 has no withdrawal: no card on its page.
  const other = (await server.api('GET', '/api/animals')).body.animals.find((a) => a.tag_id === 'C202');
  await page.goto(new URL(`#/animals/${other.id}`, server.url).href);
  await page.getByRole('heading', { level: 1, name: 'C202' }).waitFor();
  await page.getByRole('heading', { name: 'Health timeline' }).waitFor();
  assert.equal(await page.locator('section.do-not-sell').count(), 0);
  assert.deepEqual(errors, []);
});

test('Vaccination: add a lot, give a dose from it and see the stock drop', async () => {
  const { page, errors } = app;
  await page.goto(new URL('#/health/vaccination', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Vaccination' }).waitFor();
  await page.getByRole('tab', { name: 'Vaccine Inventory' }).click();
  await page.getByLabel('Vaccine *').selectOption({ label: 'Foot-and-mouth (FMD)' });
  await page.getByLabel('Lot number *').fill('FMD-24A');
  await page.getByLabel('Expiry date *').fill('2030-06-30');
  await page.getByLabel('Doses on hand *').fill('10');
  await page.getByRole('button', { name: 'Add lot' }).click();
  await page.getByText('Lot FMD-24A added').waitFor();
  const lots = page.getByRole('table', { name: 'Vaccine Inventory' });
  const lotRow = lots.locator('tbody tr', { hasText: 'FMD-24A' });
  await lotRow.waitFor();
  assert.equal(await lotRow.locator('td').nth(4).innerText(), '10');

  await page.getByRole('button', { name: 'Add event' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add Vaccination event' });
  await dialog.getByLabel('Animal tag *').fill('C202');
  await dialog.getByLabel('Vaccine (protocol)').selectOption(FMD);
  // Next due fills itself: dose 1 of FMD is followed by dose 2 three weeks on.
  const given = await dialog.getByLabel('Date given').inputValue();
  const due = new Date(Date.parse(`${given}T00:00:00Z`) + 21 * 86_400_000).toISOString().slice(0, 10);
  assert.equal(await dialog.getByLabel('Next due').inputValue(), due);
  await dialog.getByLabel('Lot number').fill('FMD-24A');
  await dialog.getByRole('button', { name: 'Save event' }).click();
  await dialog.waitFor({ state: 'detached' });

  const data = (await app.server.api('GET', '/api/health/data')).body;
  assert.equal(data.vaccinations.length, 1, JSON.stringify(data.vaccinations));
  assert.equal(data.lots[0].quantity_on_hand, 9);
  await page.getByRole('tab', { name: 'Vaccine Inventory' }).click();
  // "On hand" is the fifth column.
  await lots.locator('tbody tr', { hasText: 'FMD-24A' }).locator('td').nth(4).filter({ hasText: /^9$/ }).waitFor();
  await page.getByRole('tab', { name: 'Records' }).click();
  await page.getByRole('table', { name: 'Records' }).getByRole('button', { name: 'C202' }).waitFor();
  await screenshot(page, 'health-vaccination-records');
  assert.deepEqual(errors, []);
});

test('Vaccination: plan a campaign for the milking cows from the lot, then carry it out', async () => {
  const { page, errors } = app;
  await page.goto(new URL('#/health/vaccination', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Vaccination' }).waitFor();
  await page.getByRole('tab', { name: 'Campaigns' }).click();
  await page.getByText('No campaigns planned yet. Add one above.').waitFor();
  const form = page.locator('form', { has: page.getByRole('heading', { name: 'Plan a vaccination campaign (whole herd / group)' }) });
  await form.getByRole('button', { name: 'Plan campaign' }).click();
  await page.getByText('Vaccine, target group and planned date are required').waitFor();
  await form.getByLabel('Vaccine *').selectOption({ label: 'Foot-and-mouth (FMD)' });
  await form.getByLabel('Target group *').selectOption({ label: 'Lactating cows' });
  await form.getByLabel('Dose #').fill('2');
  await form.getByLabel('Lot number').selectOption({ label: 'FMD-24A — 9 doses' });
  await form.getByRole('button', { name: 'Plan campaign' }).click();

  const planned = page.getByRole('table', { name: 'Planned campaigns' });
  const row = planned.locator('tbody tr', { hasText: 'Foot-and-mouth (FMD)' });
  await row.getByText('Lactating cows').waitFor();
  await row.getByRole('button', { name: 'Implement' }).click();
  const ask = page.getByRole('alertdialog', { name: 'Record vaccinations?' });
  await ask.getByText(/"Foot-and-mouth \(FMD\)" against Lactating cows, planned \d{4}-\d{2}-\d{2}\./).waitFor();
  await ask.getByRole('button', { name: 'Record' }).click();
  await page.getByRole('table', { name: 'Implemented campaigns' }).locator('tbody tr', { hasText: 'Implemented' }).waitFor();
  await page.getByText('No campaigns planned yet. Add one above.').waitFor();

  // Both milking cows got dose 2 from the lot, which went down by two.
  const data = (await app.server.api('GET', '/api/health/data')).body;
  const second = data.vaccinations.filter((v) => v.dose_number === 2);
  assert.equal(second.length, 2, JSON.stringify(data.vaccinations));
  assert.equal(data.lots[0].quantity_on_hand, 7);
  assert.deepEqual(errors, []);
});

test('Treatments: a long history shows a page at a time', async () => {
  const { page, server, errors } = app;
  // 55 more treatments of C202 on the days before today (one a day, none in the future).
  for (let i = 1; i <= 55; i++) {
    const date = new Date(Date.now() - i * 86_400_000).toISOString().slice(0, 10);
    const r = await server.api('POST', '/api/health-record', {
      category: 'treatment', animal_tag: 'C202', event_type: 'lameness', date, administered_by: 'Aslam', drug: 'Spray',
    });
    assert.equal(r.status, 200, JSON.stringify(r.body));
  }
  await page.goto(new URL('#/health/treatments', server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Treatments' }).waitFor();
  await page.getByRole('tab', { name: 'History & Costs' }).click();
  const history = page.getByRole('table', { name: 'History & Costs' });
  const pager = page.getByRole('navigation', { name: 'Pages of the list' });
  await pager.getByText('1–50 of 56').waitFor();
  assert.equal(await history.locator('tbody tr').count(), 50);
  await pager.getByRole('button', { name: 'Next' }).click();
  await pager.getByText('51–56 of 56').waitFor();
  assert.equal(await history.locator('tbody tr').count(), 6);
  await pager.getByRole('button', { name: 'Previous' }).click();
  await pager.getByText('1–50 of 56').waitFor();
  await screenshot(page, 'health-history-paged');
  assert.deepEqual(errors, []);
});

test('Treatments in Urdu: the register, its notice and the figure cards speak Urdu', async () => {
  const { page, server, errors } = app;
  await page.goto(new URL('#/health/treatments?withdrawal', server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Treatments' }).waitFor();
  await page.locator('.sidebar-foot').getByText('اردو').click();
  try {
    await page.getByText('ٹینک میں نہ ڈالیں', { exact: true }).waitFor();
    await page.getByText('دودھ (ٹینک میں نہ ڈالیں)').waitFor();
    await page.getByRole('tab', { name: 'جائزہ', exact: true }).click();
    const mastitis = page.locator('.figure-card[data-figure="treatments.mastitis"]');
    assert.equal(await mastitis.locator('.figure-label').innerText(), 'ساڑو (تھنیلا)');
    assert.match(await mastitis.locator('.window-badge').innerText(), /مہینے/);
    await screenshot(page, 'health-treatments-ur');
  } finally {
    await page.locator('.sidebar-foot').getByText('English').click();
  }
  assert.deepEqual(errors, []);
});
