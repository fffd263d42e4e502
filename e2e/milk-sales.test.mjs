import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

// The farm's day in Pakistan, and days before it.
const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Asia/Karachi' }).format(new Date());
const daysBack = (n) => {
  const d = new Date(`${today}T00:00:00Z`);
  d.setUTCDate(d.getUTCDate() - n);
  return d.toISOString().slice(0, 10);
};

// A stand-in for the slip reading service on 127.0.0.1.
let slipService;
let asked = null;
let app;
before(async () => {
  slipService = createServer((req, res) => {
    let body = '';
    req.on('data', (b) => (body += b));
    req.on('end', () => {
      asked = { path: req.url, body };
      res.setHeader('Content-Type', 'application/json');
      res.end(JSON.stringify({
        draft: {
          period_from: daysBack(6), period_to: today, slip_ref: 'NS-1', litres: '695', milk_amount: '1,53,000',
          net_paid: 152000, lines: [{ type: 'transport', label: 'Truck', amount: 500 }],
        },
      }));
    });
  });
  await new Promise((ok) => slipService.listen(0, '127.0.0.1', ok));
  const dataDir = mkdtempSync(join(tmpdir(), 'velmora-e2e-data-'));
  writeFileSync(join(dataDir, 'settings.json'),
    JSON.stringify({ 'velmora.milk.slip_reader_address': `http://127.0.0.1:${slipService.address().port}` }), { mode: 0o600 });
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/milk', dataDir });
});
after(async () => {
  await app?.close();
  slipService?.close();
});

test('Milk sold to companies: a company, its card, a week of deliveries, the slip matched and in the books', async () => {
  const { page } = app;
  await page.getByRole('heading', { level: 1, name: 'Milk' }).waitFor();
  await page.getByRole('link', { name: 'Milk sold to companies' }).click();
  await page.getByRole('heading', { level: 1, name: 'Milk sold to companies' }).waitFor();
  await page.getByText('Add the company first').waitFor();

  await page.getByRole('button', { name: 'Add company' }).click();
  const dialog = page.getByRole('dialog', { name: 'Add company' });
  await dialog.getByLabel('Company name').fill('Nestle Collection');
  await dialog.getByRole('button', { name: 'Save' }).click();
  await page.getByRole('tab', { name: 'Deliveries' }).waitFor();

  // Its rate card: total solids against 13%, from a month back.
  await page.getByRole('tab', { name: 'Rate cards' }).click();
  await page.getByLabel('From', { exact: true }).last().fill(daysBack(30));
  await page.getByLabel('Price based on').selectOption('ts');
  await page.getByLabel('Base price (Rs per litre)').fill('200');
  await page.getByText('Rate = base price × (fat + SNF) ÷ standard.', { exact: false }).waitFor();
  await page.getByRole('button', { name: 'Save rate card' }).click();
  await page.getByText('Rate card saved').waitFor();
  await page.getByText(`From ${daysBack(30)}: Total solids (fat + SNF) against a standard, base Rs 200, Weekly`).waitFor();

  // A week of deliveries: six at 14.3% total solids, one with a lactometer reading.
  await page.getByRole('tab', { name: 'Deliveries' }).click();
  const form = page.locator('form.sales-form');
  for (let n = 6; n >= 1; n--) {
    await form.getByLabel('Day', { exact: true }).fill(daysBack(n));
    await form.getByLabel('Litres (as the company measured)').fill('100');
    await form.getByLabel('Fat %').fill('4.3');
    await form.getByLabel('SNF %').fill('10');
    await form.getByText('Rs 220.00 per litre').waitFor();
    await form.getByRole('button', { name: 'Save delivery' }).click();
    await page.getByText(new RegExp(`^${7 - n} deliver`)).waitFor();
    await form.getByText('Saved: 100.0 L at Rs 220 per litre').waitFor();
  }
  await form.getByLabel('Day', { exact: true }).fill(today);
  await form.getByLabel('Litres (as the company measured)').fill('100');
  await form.getByLabel('Fat %').fill('4');
  await form.getByRole('button', { name: 'Slip shows a lactometer reading instead of SNF' }).click();
  await form.getByLabel('Lactometer reading').fill('28');
  await form.getByText('SNF worked out: 8.60% (0.25 × LR + 0.22 × fat + 0.72)').waitFor();
  await form.getByText('Rs 193.85 per litre').waitFor();
  await form.getByRole('button', { name: 'Save delivery' }).click();
  await form.getByText('Saved: 100.0 L at Rs 193.85 per litre').waitFor();
  await page.getByText('7 deliveries · 700.0 L · about Rs 151,385').waitFor();

  // The slip, filled from a pasted message and checked.
  await page.getByRole('tab', { name: 'Payment slips' }).click();
  await page.getByRole('button', { name: 'Fill from a photo or message' }).click();
  await page.getByLabel('Or paste the message').fill(`Nestle: Rs 152,000 credited on ${today.split('-').reverse().join('/')}`);
  await page.getByRole('button', { name: 'Read it' }).click();
  await page.getByText('Please check every figure against the slip before saving').waitFor();
  await page.getByText('Milk + incentives − deductions is more than the amount paid by Rs 500.').waitFor();
  assert.equal(asked.path, '/api/milk/sales/read-slip/desktop');
  assert.match(asked.body, /Nestle Collection/);
  await page.getByText('Your deliveries in this period: 700.0 L, estimated Rs 151,385').waitFor();
  await page.getByText('Litres difference: -5.0 L').waitFor();
  assert.equal(await page.getByLabel('Details').inputValue(), 'Truck');
  await page.getByLabel('Received in').selectOption('bank');
  await page.getByText('Slip should pay: milk Rs 153,000 + incentives Rs 0 − deductions Rs 500 = Rs 152,500').waitFor();
  await page.getByText('Rs 500 stays receivable from the company.').waitFor();
  await page.getByRole('button', { name: 'Save payment slip' }).click();
  await page.getByText('Payment slip saved').waitFor();
  await page.getByText('Slip NS-1 of', { exact: false }).waitFor();

  // Matching: the slip against the deliveries, nothing left off a slip.
  await page.getByRole('tab', { name: 'Matching' }).click();
  const row = page.locator('table.sales-table tbody tr');
  await row.getByText('Nestle Collection').waitFor();
  await row.getByText('695.0 L').waitFor();
  await row.getByText('-5.0 L').waitFor();
  await page.getByText('Every delivery in the period is on a slip.').waitFor();
  await screenshot(page, 'milk-sales');

  // The books: what the company still owes, and the slip's entry.
  const parties = await app.server.api('GET', '/api/finance/parties');
  const buyer = parties.body.parties.find((p) => p.name === 'Nestle Collection');
  // 151,385 delivered + 1,615 price difference − 500 transport − 152,000 received.
  assert.equal(buyer.balance, 500);
  await page.goto(new URL('#/finance/books', app.server.url).href);
  await page.getByText(`Payment slip Nestle Collection, ${daysBack(6)} to ${today} (slip NS-1)`).waitFor();
  assert.deepEqual(app.errors, []);
});
