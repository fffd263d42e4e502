import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

// The farm is in Pakistan, and so is the browser: "today" is Karachi's date.
function karachiDay(daysBack = 0) {
  const at = new Date(Date.now() - daysBack * 86_400_000);
  const parts = new Intl.DateTimeFormat('en-GB', { timeZone: 'Asia/Karachi', year: 'numeric', month: '2-digit', day: '2-digit' }).formatToParts(at);
  const part = (type) => parts.find((p) => p.type === type).value;
  return `${part('year')}-${part('month')}-${part('day')}`;
}

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/animals' });
});
after(() => app?.close());

test('Animals: add a bought heifer, find it, and refuse nothing by mistake', async () => {
  const { page } = app;
  await page.getByRole('heading', { level: 1, name: 'Animals (0)' }).waitFor();
  await page.getByText('No animals found').waitFor();

  await page.getByRole('button', { name: 'Add Animal' }).first().click();
  const add = page.getByRole('dialog', { name: 'Add New Animal' });
  await add.waitFor();
  await add.getByRole('button', { name: 'Add Animal' }).click();
  await add.getByText('Please fill in all required fields (Tag ID, Breed, Sex, Life Stage).').waitFor();

  // The tag stays as typed; the field says what will be stored.
  await add.getByLabel('Tag ID', { exact: true }).fill('c101');
  assert.equal(await add.getByLabel('Tag ID', { exact: true }).inputValue(), 'c101');
  await add.getByText('Will be saved as C101').waitFor();
  await add.getByLabel('Breed', { exact: true }).selectOption('Sahiwal');
  await add.getByLabel('Sex', { exact: true }).selectOption({ label: 'Female' });
  await add.getByLabel('Life Stage', { exact: true }).selectOption({ label: 'Heifer' });
  await add.getByLabel('Purchase Price').fill('90,000');
  // How it was paid is asked, never taken to be cash.
  assert.equal(await add.getByLabel('Paid from', { exact: true }).inputValue(), '');
  await add.getByRole('button', { name: 'Add Animal' }).click();
  await add.getByText('Say how it was paid: cash, bank, wallet or on credit.').waitFor();
  await add.getByLabel('Paid from', { exact: true }).selectOption({ label: 'Farm cash' });
  await add.getByLabel('Parity').fill('0');
  await add.getByRole('button', { name: 'Add Animal' }).click();
  await page.getByText('Animal C101 added').waitFor();
  await page.getByRole('heading', { level: 1, name: 'Animals (1)' }).waitFor();
  assert.equal(await page.getByRole('dialog').count(), 0);

  // The same tag again is refused, and the refusal shows in the dialog.
  await page.getByRole('button', { name: 'Add Animal' }).first().click();
  await add.getByLabel('Tag ID', { exact: true }).fill('C101');
  await add.getByLabel('Breed', { exact: true }).selectOption('Jersey');
  await add.getByLabel('Sex', { exact: true }).selectOption({ label: 'Female' });
  await add.getByLabel('Life Stage', { exact: true }).selectOption({ label: 'Calf' });
  await add.getByRole('button', { name: 'Add Animal' }).click();
  await add.getByRole('alert').filter({ hasText: 'Tag "C101" already exists on this farm' }).waitFor();
  await add.getByRole('button', { name: 'Cancel' }).click();
  await add.waitFor({ state: 'detached' });
});

test('Animals: search and status filter, and delete only after confirming', async () => {
  const { page, server } = app;
  for (const body of [
    { tag_id: 'D7', breed: 'Jersey', sex: 'male', life_stage: 'bull' },
    { tag_id: 'E3', breed: 'Cholistani', sex: 'female', life_stage: 'calf' },
  ]) {
    const made = await server.api('POST', '/api/animals', body);
    assert.equal(made.status, 200, JSON.stringify(made.body));
  }
  const e3 = (await server.api('GET', '/api/animals?status=active')).body.animals.find((a) => a.tag_id === 'E3');
  const died = await server.api('POST', `/api/animal/${e3.id}/event`, { event: 'death' });
  assert.equal(died.status, 200, JSON.stringify(died.body));
  await page.reload();

  // Starts at the active animals: E3 has died.
  await page.getByRole('heading', { level: 1, name: 'Animals (2)' }).waitFor();
  const tags = () => page.locator('.animal-row .animal-tag').allTextContents();
  await settlesTo(tags, ['C101', 'D7']);
  await page.getByLabel('Status', { exact: true }).selectOption({ label: 'All Statuses' });
  await page.getByRole('heading', { level: 1, name: 'Animals (3)' }).waitFor();
  await page.getByLabel('Status', { exact: true }).selectOption({ label: 'Dead' });
  await settlesTo(tags, ['E3']);
  await page.getByLabel('Status', { exact: true }).selectOption({ label: 'Active' });

  await page.getByRole('searchbox', { name: 'Search by tag ID or breed...' }).fill('jers');
  await page.getByRole('heading', { level: 1, name: 'Animals (1)' }).waitFor();
  await settlesTo(tags, ['D7']);
  await page.getByRole('searchbox', { name: 'Search by tag ID or breed...' }).fill('');
  await page.getByRole('heading', { level: 1, name: 'Animals (2)' }).waitFor();

  // Editing sends what changed: D7 becomes a Sahiwal.
  await page.getByRole('button', { name: 'Edit D7' }).click();
  const edit = page.getByRole('dialog', { name: 'Edit Animal' });
  await edit.getByLabel('Breed', { exact: true }).selectOption('Sahiwal');
  await edit.getByRole('button', { name: 'Save changes' }).click();
  await page.getByText('Animal D7 saved').waitFor();
  await page.getByRole('searchbox', { name: 'Search by tag ID or breed...' }).fill('sahiwal');
  await page.getByRole('heading', { level: 1, name: 'Animals (2)' }).waitFor();
  await page.getByRole('searchbox', { name: 'Search by tag ID or breed...' }).fill('');

  await page.getByRole('button', { name: 'Delete D7' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'Delete D7?' });
  await confirm.getByText('This also deletes its milk, health, breeding, vaccination and weight records and cannot be undone.', { exact: false }).waitFor();
  // Cancel has the focus: Enter never deletes by accident.
  await page.keyboard.press('Enter');
  await confirm.waitFor({ state: 'detached' });
  await settlesTo(tags, ['C101', 'D7']);

  await page.getByRole('button', { name: 'Delete D7' }).click();
  await confirm.getByRole('button', { name: 'Delete', exact: true }).click();
  await page.getByText('Animal D7 deleted').waitFor();
  await settlesTo(tags, ['C101']);
  const left = (await server.api('GET', '/api/animals')).body.animals.map((a) => a.tag_id).sort();
  assert.deepEqual(left, ['C101', 'E3']);
  await screenshot(page, 'animals');
});

test("The animal's page: weigh it twice, sell it, and the sale is in the books", async () => {
  const { page, server } = app;
  await page.getByRole('link', { name: 'Open C101' }).click();
  await page.getByRole('heading', { level: 1, name: 'C101' }).waitFor();
  await page.getByText('No weight recorded yet.').waitFor();

  const weight = page.locator('section.card').filter({ has: page.getByRole('heading', { name: 'Weight', exact: true }) });
  await weight.getByLabel('Weight (kg)').fill('250');
  await weight.getByLabel('How', { exact: true }).selectOption({ label: 'Weigh tape' });
  await weight.getByLabel('Date', { exact: true }).fill(karachiDay(10));
  await weight.getByRole('button', { name: 'Save weight' }).click();
  await weight.getByText('Weight saved').waitFor();
  await weight.getByText('250 kg').waitFor();

  await weight.getByLabel('Weight (kg)').fill('260');
  await weight.getByLabel('How', { exact: true }).selectOption({ label: 'Scale' });
  await weight.getByLabel('Date', { exact: true }).fill(karachiDay(0));
  await weight.getByRole('button', { name: 'Save weight' }).click();
  await weight.getByText('260 kg').waitFor();
  // 10 kg over 10 days: a kilogram a day against the older weight.
  await weight.getByText('+1000 g/day').waitFor();
  const c101 = (await server.api('GET', '/api/animals')).body.animals.find((a) => a.tag_id === 'C101');
  const weights = (await server.api('GET', `/api/animal/${c101.id}/weight`)).body.weights;
  assert.deepEqual(weights.map((w) => [w.kg, w.method]), [[260, 'scale'], [250, 'tape']]);

  const exit = page.locator('#record-disposition');
  await exit.getByLabel('Event', { exact: true }).selectOption({ label: 'Sell (income)' });
  await exit.getByLabel('Amount (proceeds)').fill('0');
  await exit.getByRole('button', { name: 'Record' }).click();
  await exit.getByText('Please enter a positive amount.').waitFor();
  await exit.getByLabel('Amount (proceeds)').fill('1,20,000');
  await exit.getByLabel('Reason', { exact: true }).selectOption({ label: 'Low milk' });
  await exit.getByRole('button', { name: 'Record' }).click();
  await exit.getByText('Say where the money was received: cash, bank or wallet.').waitFor();
  await exit.getByLabel('Money received in', { exact: true }).selectOption({ label: 'Cash' });
  await exit.getByRole('button', { name: 'Record' }).click();
  await page.getByText('Recorded: Sold').waitFor();
  await exit.waitFor({ state: 'detached' });
  await page.locator('.animal-details').getByText('Sold', { exact: true }).waitFor();

  // In the books: the sale came in, the purchase went out, both in cash.
  const summary = (await server.api('GET', '/api/finance/summary')).body;
  const sale = summary.recent.find((e) => e.kind === 'animal_sale');
  assert.ok(sale, JSON.stringify(summary.recent));
  assert.equal(sale.direction, 'in');
  assert.equal(summary.money.cash, 120000 - 90000);

  // The animal's Money card lists its purchase and its sale.
  const money = page.locator('section.money-card');
  await money.getByRole('heading', { name: 'Money' }).waitFor();
  const entries = (await server.api('GET', `/api/finance/animal/${c101.id}`)).body.entries;
  assert.deepEqual(entries.map((e) => e.kind).sort(), ['animal_purchase', 'animal_sale']);
  assert.equal(sale.memo, 'Sold animal C101');
  // The heading shows before the entries arrive: wait for the sale, then count.
  await money.getByText('Sold animal C101').waitFor();
  assert.equal(await money.locator('li').count(), 2);
  await screenshot(page, 'animal-sold');

  // And the Books screen shows the sale among the latest entries.
  await page.goto(new URL('#/finance/books', server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Books' }).waitFor();
  await page.locator('.entry-list .entry').first().waitFor();
  assert.equal(await page.locator('.entry-list .entry-amount.in').count() >= 1, true);
  await page.locator('.entry-list').getByText('Sold animal C101').waitFor();
});

test('Edit Animal: choosing Dead opens Record Disposition with Death chosen', async () => {
  const { page, server } = app;
  const made = await server.api('POST', '/api/animals', { tag_id: 'F1', breed: 'Jersey', sex: 'female', life_stage: 'calf' });
  assert.equal(made.status, 200, JSON.stringify(made.body));
  await page.goto(new URL('#/animals', server.url).href);
  await page.getByRole('button', { name: 'Edit F1' }).click();
  const edit = page.getByRole('dialog', { name: 'Edit Animal' });
  await edit.getByText('Culled or Dead opens the animal\'s own page at Record Disposition').waitFor();
  await edit.getByLabel('Status', { exact: true }).selectOption({ label: 'Dead' });
  await edit.getByRole('button', { name: 'Save changes' }).click();

  await page.getByRole('heading', { level: 1, name: 'F1' }).waitFor();
  const event = page.locator('#record-disposition').getByLabel('Event', { exact: true });
  assert.equal(await event.inputValue(), 'death');
  assert.equal(await event.evaluate((el) => el === document.activeElement), true);
  assert.equal(await page.locator('#record-disposition').getByLabel('Amount (proceeds)').count(), 0);
  await page.locator('#record-disposition').getByLabel('Reason', { exact: true }).selectOption({ label: 'Disease' });
  await page.locator('#record-disposition').getByRole('button', { name: 'Record' }).click();
  await page.getByText('Recorded: Dead').waitFor();
  const f1 = (await server.api('GET', `/api/animal/${made.body.animal_id}`)).body.animal;
  assert.equal(f1.status, 'dead');
});

test('Your Herd: counts and the filtered table', async () => {
  const { page, server } = app;
  await page.goto(new URL('#/herd', server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Your Herd' }).waitFor();
  await page.getByText('Composition by sex, life stage and status').waitFor();
  // C101 sold, E3 and F1 dead: three females, none active. The figures
  // arrive after the headings, so each read waits until it settles.
  const totals = () => page.locator('.herd-totals .total').allTextContents();
  await settlesTo(totals, ['3All animals', '3Females', '0Males', '0Active']);
  const rows = () => page.locator('.herd-table tbody tr td:first-child').allTextContents();
  await settlesTo(rows, ['C101', 'E3', 'F1']);
  await page.locator('.herd-table-card').getByLabel('Status', { exact: true }).selectOption({ label: 'Dead' });
  await settlesTo(rows, ['E3', 'F1']);
  await page.locator('.herd-table-card').getByLabel('Life Stage', { exact: true }).selectOption({ label: 'Heifer' });
  await settlesTo(rows, []);
  await screenshot(page, 'your-herd');
});

// Reads again until the screen shows what is expected (or five seconds pass,
// then fails with the last reading).
test('Animals: a tag keeps its hyphen, the search ignores it, and an animal bought on credit is owed to its supplier', async () => {
  const { page, server } = app;
  await page.goto(new URL('#/animals', server.url).href);
  await page.getByRole('button', { name: 'Add Animal' }).first().click();
  const add = page.getByRole('dialog', { name: 'Add New Animal' });
  await add.getByLabel('Tag ID', { exact: true }).fill('PK-0121');
  await add.getByLabel('Breed', { exact: true }).selectOption('Cholistani');
  await add.getByLabel('Sex', { exact: true }).selectOption({ label: 'Female' });
  await add.getByLabel('Life Stage', { exact: true }).selectOption({ label: 'Heifer' });
  await add.getByLabel('Purchase Price').fill('75,000');
  await add.getByLabel('Paid from', { exact: true }).selectOption({ label: 'On credit (pay later)' });
  await add.getByLabel('Supplier', { exact: true }).selectOption({ label: '+ Add a new supplier' });
  await add.getByLabel("Supplier's name").fill('Haji Cattle Mandi');
  await add.getByRole('button', { name: 'Add Animal' }).click();
  await page.getByText('Animal PK-0121 added').waitFor();

  const tags = () => page.locator('.animal-row .animal-tag').allTextContents();
  const search = page.getByRole('searchbox', { name: 'Search by tag ID or breed...' });
  for (const typed of ['PK-0121', 'pk0121', 'PK 0121']) {
    await search.fill(typed);
    await settlesTo(tags, ['PK-0121']);
  }
  await search.fill('PK-9999');
  await page.getByText('No animal matches').waitFor();
  assert.equal(await page.getByText('Add your first animal').count(), 0);
  await page.getByRole('button', { name: 'Show all animals' }).click();
  assert.equal(await search.inputValue(), '');

  const parties = (await server.api('GET', '/api/finance/parties')).body.parties;
  const haji = parties.find((p) => p.name === 'Haji Cattle Mandi');
  assert.equal(haji?.kind, 'supplier');
  assert.equal(haji.balance, -75000, 'the farm owes the supplier for the heifer');
});

async function settlesTo(read, expected) {
  for (let i = 0; i < 50; i++) {
    const seen = await read();
    if (JSON.stringify(seen) === JSON.stringify(expected)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.deepEqual(await read(), expected);
}
