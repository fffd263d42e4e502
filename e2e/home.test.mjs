import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard' });
});
after(() => app?.close());

const addDays = (day, n) => new Date(Date.parse(`${day}T00:00:00Z`) + n * 86400000).toISOString().slice(0, 10);

test("Home: the day's jobs, milk, animals and money, and a job that opens its screen", async () => {
  const { page, server } = app;
  const ids = [];
  for (const [tag, stage] of [['C001', 'milking_cow'], ['C002', 'milking_cow'], ['H001', 'heifer']]) {
    const made = await server.api('POST', '/api/animals', { tag_id: tag, sex: 'female', life_stage: stage });
    assert.equal(made.status, 200, JSON.stringify(made.body));
    ids.push(made.body.animal_id);
  }
  const day = (await server.api('GET', '/api/milk/balance')).body.day;
  const rows = [
    { animal_id: ids[0], date: day, session: 'morning', litres: 10.5 },
    { animal_id: ids[1], date: day, session: 'morning', litres: 9 },
    { animal_id: ids[0], date: addDays(day, -1), session: 'morning', litres: 12 },
    { animal_id: ids[0], date: addDays(day, -3), session: 'morning', litres: 6 },
  ];
  const saved = await server.api('PUT', '/api/milk/records', { rows });
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  const sale = await server.api('POST', '/api/finance/entries', {
    key: '22222222-2222-4222-8222-000000000001', date: day, action: 'milk_sale', litres: '100', rate: 120, paid: 'cash',
  });
  assert.equal(sale.status, 200, JSON.stringify(sale.body));

  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
  const tile = (name) => page.locator('.figure-tile').filter({ has: page.getByRole('heading', { name }) });
  await tile('Milk today').getByText('19.5 L').waitFor();
  await tile('Milk today').getByText('yesterday 12.0 L').waitFor();
  await tile('Milk today').getByText('+7.5 L').waitFor();
  await tile('Animals').getByText('2 giving milk').waitFor();
  assert.equal(await tile('Animals').locator('.figure-value').innerText(), '3');
  assert.equal(await tile('Money in hand').locator('.figure-value').innerText(), 'Rs 12,000');
  await tile('Receivables').getByText('Payables Rs 0').waitFor();

  const week = page.locator('section.milk-week');
  assert.deepEqual(await week.locator('.week-bar-litres').allInnerTexts(), ['', '', '', '6.0 L', '', '12.0 L', '19.5 L']);
  assert.equal(await week.locator('.week-bar-day').last().innerText(), 'Today');
  const month = page.locator('section.month-home');
  await month.getByText('Profit (before tax)').waitFor();
  await month.getByText('Rs 12,000').first().waitFor();
  await screenshot(page, 'home');

  await page.getByRole('navigation', { name: 'Daily jobs' }).getByRole('link', { name: 'Record milk' }).click();
  await page.getByRole('heading', { level: 1, name: 'Milk' }).waitFor();
});
