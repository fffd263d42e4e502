import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  // The size of a usual farm office laptop: Home must fit it without sideways scrolling.
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard', viewport: { width: 1366, height: 768 } });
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

// Each piece of the milk week, and every Home card, inside its card: the
// boxes that stick out (empty when all fit).
async function outsideTheirCards(page) {
  return page.evaluate(() => {
    const out = [];
    for (const card of document.querySelectorAll('.home-cards .card')) {
      const box = card.getBoundingClientRect();
      if (card.scrollWidth > card.clientWidth) out.push(`${card.className} scrolls ${card.scrollWidth - card.clientWidth}px`);
      for (const el of card.querySelectorAll('.week-bars, .week-bars li, .week-bar-litres, .week-bar-day')) {
        const r = el.getBoundingClientRect();
        if (r.left < box.left - 0.5 || r.right > box.right + 0.5) out.push(`${el.className || el.tagName} "${el.textContent}" ${Math.round(r.left)}..${Math.round(r.right)} outside ${Math.round(box.left)}..${Math.round(box.right)}`);
      }
    }
    return out;
  });
}

test('Home at a glance on a large farm: the week from daily sums, a milk chart that fits in English and Urdu, "Do not sell" capped', async () => {
  const { page, server } = app;
  const day = (await server.api('GET', '/api/milk/balance')).body.day;
  const cows = [];
  for (let i = 1; i <= 40; i++) {
    const made = await server.api('POST', '/api/animals', { tag_id: `L${String(i).padStart(3, '0')}`, sex: 'female', life_stage: 'milking_cow' });
    assert.equal(made.status, 200, JSON.stringify(made.body));
    cows.push(made.body.animal_id);
  }
  // Three milkings of 40 L for 40 cows over the week: 4,800 L a day, the
  // widest labels the chart meets on a real farm.
  const rows = [];
  for (let d = 0; d < 7; d++)
    for (const id of cows)
      for (const session of ['morning', 'afternoon', 'evening']) rows.push({ animal_id: id, date: addDays(day, -d), session, litres: 40 });
  const saved = await server.api('PUT', '/api/milk/records', { rows });
  assert.equal(saved.status, 200, JSON.stringify(saved.body));
  const sums = (await server.api('GET', `/api/milk/days?since=${addDays(day, -6)}&until=${day}`)).body.days;
  assert.deepEqual(sums.map((d) => d.date), [6, 5, 4, 3, 2, 1, 0].map((n) => addDays(day, -n)));
  assert.ok(sums.every((d) => d.litres >= 4800 && d.animals >= 40), JSON.stringify(sums));
  // Seven animals under a milk withdrawal.
  for (const tag of ['L001', 'L002', 'L003', 'L004', 'L005', 'L006', 'L007']) {
    const treated = await server.api('POST', '/api/health-record', {
      category: 'treatment', animal_tag: tag, event_type: 'mastitis', date: day, withdrawal_end_date: addDays(day, 3),
    });
    assert.equal(treated.status, 200, JSON.stringify(treated.body));
  }

  for (const lang of ['en', 'ur']) {
    // Home, whatever screen the earlier walk left open.
    await page.evaluate((l) => {
      localStorage.setItem('velmora.desktop.locale', l);
      location.hash = '#/dashboard';
    }, lang);
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
    const week = page.locator('section.milk-week');
    await week.locator('.week-bar-litres', { hasText: '4' }).last().waitFor();
    assert.equal(await week.locator('.week-bar-day').last().innerText(), lang === 'en' ? 'Today' : 'آج');
    await page.locator('section.do-not-sell .do-not-sell-block').first().waitFor();
    assert.deepEqual(await outsideTheirCards(page), [], `in ${lang}`);
    assert.equal(await page.evaluate(() => document.documentElement.scrollWidth <= document.documentElement.clientWidth), true, `no sideways scroll in ${lang}`);
    await screenshot(page, `home-large-${lang}`);
  }
  await page.evaluate(() => localStorage.setItem('velmora.desktop.locale', 'en'));
  await page.reload();

  const doNotSell = page.locator('section.do-not-sell');
  await doNotSell.locator('.do-not-sell-block').first().waitFor();
  assert.deepEqual(await doNotSell.locator('.do-not-sell-block strong').allInnerTexts(), ['L001', 'L002', 'L003', 'L004', 'L005']);
  // What this computer runs is on About, not on Home.
  assert.equal(await page.getByText('This computer', { exact: true }).count(), 0);
  await doNotSell.getByRole('link', { name: 'See all 7 animals' }).click();
  await page.waitForFunction(() => location.hash === '#/health/treatments?withdrawal');
  for (const tag of ['L001', 'L007']) await page.getByText(tag, { exact: true }).first().waitFor();
  assert.equal(app.errors.length, 0);
});
