import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard' });
  for (const [tag, stage] of [['C001', 'milking_cow'], ['C002', 'milking_cow'], ['C003', 'milking_cow'], ['H001', 'heifer']]) {
    const made = await app.server.api('POST', '/api/animals', { tag_id: tag, sex: 'female', life_stage: stage });
    assert.equal(made.status, 200, JSON.stringify(made.body));
  }
});
after(() => app?.close());

test('Milk: record the morning milk of three cows, change one, see the week and the balance', async () => {
  const { page } = app;
  await page.goto(new URL('#/milk', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Milk' }).waitFor();
  const record = page.locator('section.milk-record');
  await record.getByRole('radio', { name: 'Morning' }).check();
  // The heifer is not listed until asked for.
  assert.equal(await record.getByLabel('Litres for H001').count(), 0);
  await record.getByRole('button', { name: 'Show all animals (1 more)' }).click();
  await record.getByLabel('Litres for H001').waitFor();
  await record.getByRole('button', { name: 'Show milking animals only' }).click();

  await record.getByLabel('Litres for C001').fill('61');
  await record.getByText('Enter litres as a number from 0.1 to 60.').waitFor();
  assert.equal(await record.getByRole('button', { name: /^Save milk/ }).isDisabled(), true);
  await record.getByLabel('Litres for C001').fill('10,5');
  await record.getByLabel('Litres for C002').fill('9');
  await record.getByLabel('Litres for C003').fill('8.25');
  await record.getByRole('button', { name: 'Save milk (3)' }).click();
  await record.getByText('Saved milk for 3 animals').waitFor();
  await record.getByText('10.5 L').waitFor();

  // Change one cow: its litres come back into a box.
  await record.getByRole('button', { name: 'Change C002' }).click();
  await record.getByLabel('Litres for C002').fill('11');
  await record.getByRole('button', { name: 'Save milk (1)' }).click();
  await record.getByText('Saved milk for 1 animal').waitFor();
  await record.getByText('11.0 L').waitFor();

  const week = page.locator('section.milk-week');
  await week.locator('li', { hasText: 'Today' }).getByText('29.8 L').waitFor();
  const today = page.locator('section.milk-today');
  await today.getByText('29.8 L').waitFor();
  await today.getByText('3 of 3 animals milked · Yesterday 0.0 L').waitFor();

  // Where the milk went: typed uses recompute what is not accounted for.
  const balance = page.locator('section.milk-balance');
  await balance.getByText('29.8 L').first().waitFor();
  await balance.getByLabel('Fed to calves').fill('20');
  await balance.getByLabel('Used at home and by staff').fill('8,8');
  await balance.locator('.milk-shrink').getByText('1.0 L (3.2%)').waitFor();
  await balance.getByText('Check', { exact: true }).waitFor();
  await balance.getByLabel('Thrown away').fill('3');
  await balance.getByText('More milk sold or used than recorded: a milking may be missing, or a sale is on the wrong day.').waitFor();
  await balance.getByText('Too high', { exact: true }).waitFor();
  await balance.getByLabel('Thrown away').fill('0.5');
  await balance.getByText('Normal', { exact: true }).waitFor();
  await balance.getByRole('button', { name: 'Save', exact: true }).click();
  await balance.getByText('Saved where the milk went').waitFor();
  await screenshot(page, 'milk');

  const stored = await app.server.api('GET', '/api/milk/balance');
  assert.equal(stored.status, 200);
  assert.deepEqual(
    [stored.body.produced, stored.body.calves, stored.body.home, stored.body.discarded, stored.body.shrink, stored.body.band],
    [29.75, 20, 8.8, 0.5, 0.45, 'ok'],
  );

  // Home's milk card shows the same day.
  await page.goto(new URL('#/dashboard', app.server.url).href);
  const card = page.locator('section.milk-home');
  await card.getByText('29.8 L').waitFor();
  await card.getByText('3 animals milked').waitFor();
});

test('Milk: a cow under a treatment\'s withdrawal is offered as thrown away', async () => {
  const { page } = app;
  const day = (await app.server.api('GET', '/api/milk/balance')).body.day;
  const end = new Date(Date.parse(`${day}T00:00:00Z`) + 3 * 86400000).toISOString().slice(0, 10);
  const treated = await app.server.api('POST', '/api/health-record', {
    category: 'treatment', animal_tag: 'C003', event_type: 'mastitis', date: day, withdrawal_end_date: end,
  });
  assert.equal(treated.status, 200, JSON.stringify(treated.body));

  await page.goto(new URL('#/milk', app.server.url).href);
  const balance = page.locator('section.milk-balance');
  const offer = balance.getByRole('button', { name: /came from 1 animal under treatment/ });
  await offer.waitFor();
  await offer.click();
  assert.equal(await balance.getByLabel('Thrown away').inputValue(), '8.3');
  const stored = await app.server.api('GET', '/api/milk/balance');
  assert.deepEqual(stored.body.suggestedDiscard, { litres: 8.25, animals: 1 });
});

test('Milk: the printed register is the blank sheet of the milking animals, on one page', async () => {
  const { page } = app;
  await page.goto(new URL('#/milk', app.server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Milk' }).waitFor();
  const sheet = page.locator('section.milk-register');
  assert.equal(await sheet.isVisible(), false, 'the register shows only on paper');
  await page.emulateMedia({ media: 'print' });
  try {
    await sheet.getByText('Milk register').waitFor();
    assert.deepEqual(await sheet.locator('tbody td:first-child').allInnerTexts(), ['C001', 'C002', 'C003']);
    assert.equal(await page.getByRole('heading', { level: 1, name: 'Milk', exact: true }).isVisible(), false, 'the screen itself does not print');
    const pdf = await page.pdf({ format: 'A4' });
    assert.equal((pdf.toString('latin1').match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length, 1);
  } finally {
    await page.emulateMedia({ media: 'screen' });
  }
});
