import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

// Opening the program in the morning: what must be done and what must not be sold.

let app;
let today;
const plusDays = (date, n) => new Date(Date.parse(`${date}T00:00:00Z`) + n * 86_400_000).toISOString().slice(0, 10);

async function record(body) {
  const r = await app.server.api('POST', '/api/health-record', body);
  assert.equal(r.status, 200, JSON.stringify(r.body));
}

before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard' });
  for (const tag_id of ['C401', 'C402', 'C403', 'C404']) {
    const r = await app.server.api('POST', '/api/animals', { tag_id, breed: 'Sahiwal', sex: 'female', life_stage: 'milking_cow', parity: 2 });
    assert.equal(r.status, 200, JSON.stringify(r.body));
  }
  today = (await app.server.api('GET', '/api/health/breeding')).body.today;
  // C401: a medicine with three days of milk withdrawal, given today.
  await record({ category: 'treatment', animal_tag: 'C401', event_type: 'mastitis', date: today, administered_by: 'Dr Amin', drug: 'Oxytet LA', milk_withdrawal_days: 3 });
  // C402: served 275 days ago and found pregnant: she calves within the week.
  await record({ category: 'breeding', animal_tag: 'C402', event_type: 'service', date: plusDays(today, -275) });
  await record({ category: 'breeding', animal_tag: 'C402', event_type: 'pregnancy_check', date: plusDays(today, -240), outcome: 'pregnant' });
  // C403: served 33 days ago, not checked: her pregnancy check is due.
  await record({ category: 'breeding', animal_tag: 'C403', event_type: 'service', date: plusDays(today, -33) });
  // C404: calved three days ago: a fresh cow to check today.
  await record({ category: 'breeding', animal_tag: 'C404', event_type: 'calving', date: plusDays(today, -3), outcome: 'normal' });
});
after(() => app?.close());

test('Home: the To do card lists the calving and the check, and the Do not sell card names the treated cow', async () => {
  const { page, server, errors } = app;
  await page.reload();
  const todo = page.locator('section.home-todo');
  await todo.getByRole('heading', { name: 'To do' }).waitFor();
  await todo.getByText('Calving soon').waitFor();
  await todo.getByText('Pregnancy check').waitFor();
  assert.match(await todo.locator('li', { hasText: 'Calving soon' }).innerText(), /C402/);
  await todo.getByRole('link', { name: 'Open Health' }).waitFor();
  const dns = page.locator('section.do-not-sell');
  await dns.getByRole('heading', { name: 'Do not sell' }).waitFor();
  await dns.getByText('C401').waitFor();
  // The owner sees money: the money tiles stand where "Jobs to do" would.
  assert.equal(await page.locator('.jobs-tile').count(), 0);
  await screenshot(page, 'home-to-do');

  // The milk screen warns when C401's milk is entered.
  const safe = (await server.api('GET', '/api/health/tasks?horizon=today')).body.tasks.find((t) => t.ruleId === 'WITHDRAWAL_MILK');
  assert.ok(safe, 'a milk withdrawal job for C401');
  await page.goto(new URL('#/milk', server.url).href);
  // She is marked in the list before anything is typed.
  await page.locator('li.milk-withheld', { hasText: 'C401' }).locator('.milk-withheld-mark').waitFor();
  await page.getByText(/^Do not sell or drink this milk until \d{2}-\d{2}-\d{4}, \d{2}:\d{2}\.$/).waitFor();
  assert.equal(await page.locator('li.milk-withheld').count(), 1);
  await page.getByLabel('Litres for C401').fill('6');
  await page.getByRole('alert').getByText(/^Do not sell or drink this milk until/).waitFor();
  await page.getByLabel('Litres for C402').fill('7');
  assert.equal(await page.locator('.milk-withdrawal').count(), 1);
  assert.deepEqual(errors, []);
});

test('Health home: the calving shows with its date, and Done on the pregnancy check records it and clears the job', async () => {
  const { page, server, errors } = app;
  await page.goto(new URL('#/health', server.url).href);
  await page.getByRole('heading', { level: 1, name: 'Health' }).waitFor();
  const jobs = page.locator('.job-list');
  const calving = jobs.locator('li.job', { hasText: 'Calving soon' });
  await calving.waitFor();
  const predicted = (await server.api('GET', '/api/health/tasks?horizon=month')).body.tasks.find((t) => t.ruleId === 'CALVING_WATCH').dueDate;
  const days = Math.round((Date.parse(`${predicted}T00:00:00Z`) - Date.parse(`${today}T00:00:00Z`)) / 86_400_000);
  const [, , d, m] = new Date(`${predicted}T00:00:00Z`).toUTCString().match(/^(\w+), (\d+) (\w+)/) ?? [];
  assert.ok(days > 0 && days <= 7, `calving in ${days} days`);
  assert.match(await calving.innerText(), new RegExp(`C402[\\s\\S]*${days === 1 ? 'Tomorrow' : `In ${days} days`} · \\w+ ${Number(d)} ${m}`));
  await page.getByText('Medicine is still in the animal. Selling early is not safe.').waitFor();
  await page.getByRole('link', { name: /Breeding.*to do this week/ }).waitFor();

  const check = jobs.locator('li.job', { hasText: 'Pregnancy check' });
  await check.getByText('Ask the vet to check if she is pregnant.').waitFor();
  await check.getByRole('button', { name: 'Done: Pregnancy check, C403' }).click();
  const dialog = page.getByRole('dialog', { name: 'Record breeding event' });
  await dialog.getByRole('button', { name: /^Pregnancy check/ }).and(dialog.locator('[aria-pressed=true]')).waitFor();
  assert.equal(await dialog.getByLabel('Animal tag *').inputValue(), 'C403');
  assert.equal(await dialog.getByLabel('Date checked *').inputValue(), today);
  await dialog.getByRole('button', { name: 'Pregnant', exact: true }).click();
  await dialog.getByRole('button', { name: 'Save pregnancy check' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText('Saved for C403.').waitFor();
  await jobs.locator('li.job', { hasText: 'Pregnancy check' }).waitFor({ state: 'detached' });
  await calving.waitFor();
  await screenshot(page, 'health-home-jobs');

  // "Add record" opens the record asked for; closing it gives focus back to the menu's button.
  const add = page.getByRole('button', { name: 'Add record' });
  await add.click();
  await page.getByRole('button', { name: 'Sick animal / medicine' }).click();
  const sick = page.getByRole('dialog', { name: 'Add Treatment event' });
  await sick.waitFor();
  await page.keyboard.press('Escape');
  await sick.waitFor({ state: 'detached' });
  assert.equal(await add.evaluate((el) => el === document.activeElement), true);
  assert.deepEqual(errors, []);
});

test('Health home: Done on the fresh-cow check records the check and clears the job', async () => {
  const { page, server, errors } = app;
  await page.goto(new URL('#/health', server.url).href);
  const jobs = page.locator('.job-list');
  const fresh = jobs.locator('li.job', { hasText: 'Check new mother' });
  await fresh.getByText('Is she eating, giving milk and free of fever? If not, call the vet.').waitFor();
  await fresh.getByRole('button', { name: 'Done: Check new mother, C404' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add Treatment event' });
  await dialog.waitFor();
  assert.equal(await dialog.getByLabel('Animal tag *').inputValue(), 'C404');
  assert.equal(await dialog.getByLabel('Case type *').inputValue(), 'fresh_screen');
  assert.equal(await dialog.getByLabel('Case type *').locator('option:checked').innerText(), 'Fresh-cow check');
  await dialog.getByLabel('Symptoms / vitals').fill('temp 38.6, eating well');
  await dialog.getByRole('button', { name: 'Save event' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByText('Saved for C404.').waitFor();
  await jobs.locator('li.job', { hasText: 'Check new mother' }).waitFor({ state: 'detached' });
  const left = (await server.api('GET', '/api/health/tasks?horizon=today')).body.tasks.filter((t) => t.ruleId === 'FRESH_SCREEN');
  assert.deepEqual(left, []);
  const saved = (await server.api('GET', '/api/health/timeline?tag=C404')).body;
  assert.ok(JSON.stringify(saved).includes('fresh_screen'), 'the check is a record of hers');
  assert.deepEqual(errors, []);
});

test('Treatments: the week’s actions on Overview and the Monthly Review with its nine cards', async () => {
  const { page, server, errors } = app;
  await page.goto(new URL('#/health/treatments', server.url).href);
  const actions = page.locator('section.weekly-actions');
  await actions.getByText(/^\d+ actions? due this week\.$/).waitFor();
  const stop = actions.locator('li', { hasText: 'C401: DO NOT ADD TO TANK' });
  await stop.locator('.badge', { hasText: 'STOP' }).waitFor();

  await page.getByRole('tab', { name: 'Monthly Review' }).click();
  await page.getByRole('heading', { name: 'Monthly Review — Treatments' }).waitFor();
  await page.getByText(/^Period ending \d{2}-\d{2}-\d{4} · generated from the treatments performance KPIs\.$/).waitFor();
  const cards = page.locator('.monthly-review .figure-card .figure-label');
  assert.deepEqual(await cards.allInnerTexts(), [
    'Mastitis', 'Cure rate', 'Treatment incidence', 'In withdrawal', 'Lameness', 'Ketosis', 'Milk fever', 'Metritis', 'Total cost',
  ]);
  // C401 is the one cow in milk withdrawal.
  const withdrawal = page.locator('.figure-card[data-figure="treatments.in_withdrawal"]');
  await withdrawal.locator('.figure-value', { hasText: '1 cows' }).waitFor();
  await withdrawal.getByRole('button', { name: 'About In withdrawal' }).click();
  await withdrawal.getByText('Animals currently in milk or meat withdrawal.').waitFor();
  await page.getByRole('heading', { name: 'Three biggest problems & tasks' }).waitFor();
  await page.getByRole('heading', { name: 'Alerts needing attention' }).waitFor();
  await page.getByRole('button', { name: 'Print page' }).waitFor();
  await screenshot(page, 'treatments-monthly-review');

  // Printed, the review stands alone; other screens print as they are.
  const shown = (selector) => page.locator(selector).first().evaluate((el) => el.getClientRects().length > 0);
  await page.emulateMedia({ media: 'print' });
  assert.equal(await shown('.monthly-review h2'), true);
  assert.equal(await shown('.page-header h1'), false);
  assert.equal(await shown('.monthly-review button'), false);
  await page.emulateMedia({ media: 'screen' });
  await page.getByRole('tab', { name: 'Overview' }).click();
  await page.emulateMedia({ media: 'print' });
  assert.equal(await shown('.page-header h1'), true);
  await page.emulateMedia({ media: 'screen' });
  assert.deepEqual(errors, []);
});

test('Breeding and Vaccination: the week’s actions and a Monthly Review of their own figures', async () => {
  const { page, server, errors } = app;
  await page.goto(new URL('#/health/breeding', server.url).href);
  const actions = page.locator('section.weekly-actions');
  await actions.locator('li', { hasText: 'C401: Breeding follow-up overdue' }).locator('.badge', { hasText: /^Overdue/ }).waitFor();
  await page.getByRole('tab', { name: 'Monthly Review' }).click();
  await page.getByRole('heading', { name: 'Monthly Review — Breeding' }).waitFor();
  await page.locator('.monthly-review .figure-card[data-figure="breeding.preg_rate_21d"]').getByText('21-day pregnancy rate').waitFor();
  await page.locator('.monthly-review').getByRole('heading', { name: 'Three biggest problems & tasks' }).waitFor();
  await screenshot(page, 'breeding-monthly-review');

  await page.goto(new URL('#/health/vaccination', server.url).href);
  await page.locator('section.weekly-actions').getByText('All up to date — no actions due this week.').waitFor();
  await page.getByRole('tab', { name: 'Monthly Review' }).click();
  await page.getByRole('heading', { name: 'Monthly Review — Vaccination' }).waitFor();
  assert.deepEqual(await page.locator('.monthly-review .figure-card .figure-label').allInnerTexts(), [
    'Overdue', 'Due next 14d', 'Products in stock', 'Reactions',
  ]);
  assert.deepEqual(errors, []);
});
