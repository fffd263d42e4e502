import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
let cowId;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/health/breeding' });
  const made = await app.server.api('POST', '/api/animals', { tag_id: 'C301', breed: 'Sahiwal', sex: 'female', life_stage: 'milking_cow', parity: 2 });
  assert.equal(made.status, 200, JSON.stringify(made.body));
  cowId = made.body.animal_id;
});
after(() => app?.close());

const plusDays = (date, n) => new Date(Date.parse(`${date}T00:00:00Z`) + n * 86_400_000).toISOString().slice(0, 10);

test('Breeding: a service, a positive check and a calving move the cow’s status; "Add the calf" adds it with its dam', async () => {
  const { page, server, errors } = app;
  const today = (await server.api('GET', '/api/health/breeding')).body.today;
  const served = plusDays(today, -290);
  const expected = plusDays(served, 280);

  // The service, from the Breeding screen's "Add event".
  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'Breeding' }).waitFor();
  await page.getByText('No breeding events recorded — no cows to stage.').waitFor();
  await page.getByRole('button', { name: 'Add event' }).click();
  let dialog = page.getByRole('dialog', { name: 'Record breeding event' });
  await dialog.getByRole('button', { name: /^Insemination/ }).and(dialog.locator('[aria-pressed=true]')).waitFor();
  await dialog.getByRole('button', { name: 'Save insemination' }).click();
  await dialog.getByRole('alert').filter({ hasText: 'Enter the animal tag.' }).waitFor();
  await dialog.getByLabel('Animal tag *').fill('C999');
  await dialog.getByLabel('Animal tag *').blur();
  await dialog.getByText('No animal with this tag on the farm.').waitFor();
  await dialog.getByLabel('Animal tag *').fill('c301');
  await dialog.getByLabel('Date *').fill(served);
  await dialog.getByLabel('Semen straw / bull').fill('HF-221');
  await dialog.getByLabel('Inseminator').fill('Akram');
  await dialog.getByRole('button', { name: 'Save insemination' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText('Breeding event saved for c301.').waitFor();
  await page.locator('.funnel [data-stage=bred] .figure-value').filter({ hasText: /^1$/ }).waitFor();
  await page.getByRole('tab', { name: 'Heat & Insemination' }).click();
  await page.getByRole('table', { name: 'Breeding' }).getByText('Service (AI)').waitFor();

  // The cow's page: served, not checked, with her expected calving.
  await page.goto(new URL(`#/animals/${cowId}`, server.url).href);
  const card = page.locator('section.breeding-card');
  await card.locator('[data-key=status] dd').filter({ hasText: 'Served, not checked' }).waitFor();
  assert.equal(await card.locator('[data-key=expected] dd').innerText(), expected);

  // A positive pregnancy check from her card.
  await card.getByRole('button', { name: 'Record breeding event' }).click();
  dialog = page.getByRole('dialog', { name: 'Record breeding event' });
  await dialog.getByText('Pick an event above to continue.').waitFor();
  await dialog.getByRole('button', { name: /^Pregnancy check/ }).click();
  await dialog.getByText(/^Last served \d+ \w+ \d{4} \(290 days ago\)$/).waitFor();
  await dialog.getByLabel('Date checked *').fill(plusDays(served, 35));
  await dialog.getByRole('button', { name: 'Save pregnancy check' }).click();
  await dialog.getByRole('alert').filter({ hasText: 'Choose the result: pregnant or open.' }).waitFor();
  await dialog.getByRole('button', { name: 'Pregnant', exact: true }).click();
  await dialog.getByRole('button', { name: 'Save pregnancy check' }).click();
  await dialog.waitFor({ state: 'detached' });
  await card.locator('[data-key=status] dd').filter({ hasText: /^Pregnant$/ }).waitFor();
  assert.equal(await card.locator('[data-key=expected] dd').innerText(), expected);

  // The calving, today: she is open again, in milk from today, in her first recorded lactation.
  await card.getByRole('button', { name: 'Record breeding event' }).click();
  await dialog.getByRole('button', { name: /^Calving/ }).click();
  await dialog.getByRole('button', { name: /^Normal/ }).and(dialog.locator('[aria-pressed=true]')).waitFor();
  await dialog.getByRole('button', { name: 'Female', exact: true }).click();
  await dialog.getByLabel('Calf tag (optional)').fill('C302');
  await dialog.getByRole('button', { name: 'Retained' }).click();
  await dialog.getByText('A retained placenta needs treatment. Record it under Health, Treatments.').waitFor();
  await dialog.getByRole('button', { name: 'Save calving' }).click();
  await dialog.waitFor({ state: 'detached' });
  await card.locator('[data-key=status] dd').filter({ hasText: /^Open$/ }).waitFor();
  assert.equal(await card.locator('[data-key=expected]').count(), 0);
  assert.equal(await card.locator('[data-key=lastCalving] dd').innerText(), today);
  await card.getByText(`Lactation 1: ${today} – ${today} · In progress`).waitFor();
  await screenshot(page, 'breeding-animal-card');

  // "Add the calf" on the Calving tab opens Add animal with the dam, date, tag and sex filled in.
  await page.goto(new URL('#/health/breeding', server.url).href);
  await page.getByRole('tab', { name: 'Calving' }).click();
  await page.getByText('Calvings: 1 · stillborn/loss: 0 (0%)').waitFor();
  await page.getByRole('button', { name: 'Add the calf' }).click();
  const add = page.getByRole('dialog', { name: 'Add New Animal' });
  assert.equal(await add.getByLabel(/^Dam/).inputValue(), 'C301');
  assert.equal(await add.getByLabel(/^Date of Birth/).inputValue(), today);
  assert.equal(await add.getByLabel(/^Tag ID/).inputValue(), 'C302');
  await add.getByLabel(/^Breed/).selectOption('Sahiwal');
  await add.getByRole('button', { name: 'Add Animal' }).click();
  await add.waitFor({ state: 'detached' });
  const calf = (await server.api('GET', '/api/animals')).body.animals.find((a) => a.tag_id === 'C302');
  assert.ok(calf, 'the calf was added');
  const detail = (await server.api('GET', `/api/animal/${calf.id}`)).body.animal;
  assert.equal(detail.dam?.tag_id, 'C301');
  assert.equal(detail.dob, today);
  assert.equal(detail.sex, 'female');
  assert.equal(detail.life_stage, 'calf');
  await screenshot(page, 'breeding-calving');
  assert.deepEqual(errors, []);
});

test('Breeding in Urdu: the figures are named by the catalogue, the events and their notes in words', async () => {
  const { page, server, errors } = app;
  await page.goto(new URL('#/health/breeding', server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Breeding' }).waitFor();
  await page.locator('.sidebar-foot').getByText('اردو').click();
  try {
    await page.getByRole('tab', { name: 'کارکردگی', exact: true }).click();
    const service = page.locator('.figure-card[data-figure="breeding.service_rate"]');
    assert.equal(await service.locator('.figure-label').innerText(), 'ٹیکا لگنے کی شرح');
    await page.getByRole('tab', { name: 'سوئے', exact: true }).click();
    // The calving's event and its notes ("calf_sex: female | placenta: retained") read as words.
    const calvings = page.locator('.sort-table tbody tr').first();
    await calvings.getByText('سوئی (ولادت)').waitFor();
    await calvings.locator('.detail-notes li', { hasText: 'بچہ' }).first().waitFor();
    assert.doesNotMatch(await calvings.innerText(), /calf_sex|placenta:/);
    await screenshot(page, 'breeding-ur');
  } finally {
    await page.locator('.sidebar-foot').getByText('English').click();
  }
  assert.deepEqual(errors, []);
});
