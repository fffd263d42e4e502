import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/finance' });
});
after(() => app?.close());

// The farm's day as the Finance home shows it ("Mon 30 Jun").
let shownDay = '';
const today = () => shownDay;

test('Finance: a milk sale and a payment from the form reach the buyer\'s statement and the summary', async () => {
  const { page, server } = app;
  await page.getByRole('heading', { level: 1, name: 'Finance' }).waitFor();
  await page.getByText('No buyers or suppliers yet.', { exact: false }).waitFor();
  shownDay = await page.locator('.finance-header .muted').innerText();
  assert.match(shownDay, /^(Mon|Tue|Wed|Thu|Fri|Sat|Sun) \d{1,2} [A-Z][a-z]{2}$/);

  await page.getByRole('button', { name: 'Milk sold' }).click();
  const milk = page.getByRole('dialog', { name: 'Milk sold' });
  await milk.getByLabel('Litres').fill('100');
  await milk.getByLabel('Rate (Rs per litre)').fill('120');
  await milk.getByText('Total Rs 12,000').waitFor();
  const save = milk.getByRole('button', { name: 'Save' });
  assert.equal(await save.isDisabled(), true, 'a sale the buyer pays later needs the buyer');
  // A grey Save says why, and is described by that reason.
  await milk.getByText('Choose the milk buyer.').waitFor();
  const why = await save.getAttribute('aria-describedby');
  assert.equal(await milk.locator(`[id="${why}"]`).innerText(), 'Choose the milk buyer.');
  await milk.getByLabel('Milk buyer').selectOption({ label: '+ Add a new buyer' });
  await milk.getByLabel('Name').fill('Ali Dairy');
  await milk.getByLabel('Paid now, part of it (optional)').fill('12000');
  await milk.getByText('Must be less than the total. If it is all paid, choose cash, bank or wallet above.').first().waitFor();
  assert.equal(await save.isDisabled(), true);
  await milk.getByLabel('Paid now, part of it (optional)').fill('');
  await save.click();
  await page.getByText('Saved: Milk sold Rs 12,000').waitFor();

  await page.getByRole('button', { name: 'Money in' }).click();
  const moneyIn = page.getByRole('dialog', { name: 'Money in' });
  await moneyIn.getByLabel('Where is it from?').selectOption('buyer_paid');
  // In an amount a comma groups thousands: 7,25 is refused with the reason, 5,000 is read.
  await moneyIn.getByLabel('Amount (Rs)').fill('7,25');
  await moneyIn.getByText('Amount (Rs): a comma only separates thousands, as in 25,000.', { exact: false }).waitFor();
  await moneyIn.getByLabel('Amount (Rs)').fill('5,000');
  await moneyIn.getByLabel('Milk buyer').selectOption({ label: 'Ali Dairy' });
  await moneyIn.getByText('Now: Receivable from Ali Dairy: Rs 12,000').waitFor();
  await moneyIn.getByText('After this: Receivable from Ali Dairy: Rs 7,000').waitFor();
  await moneyIn.getByRole('button', { name: 'Save' }).click();
  await page.getByText('Saved: Money in Rs 5,000').waitFor();
  const paid = (await server.api('GET', '/api/finance/summary')).body.recent.find((e) => e.memo === 'Payment from Ali Dairy');
  assert.equal(paid?.amount, 5000, 'the grouped amount reached the books as 5000');

  const summary = (await server.api('GET', '/api/finance/summary')).body;
  assert.equal(summary.theyOweMe, 7000);
  assert.equal(summary.money.cash, 5000);
  assert.deepEqual(summary.parties.map((p) => [p.name, p.kind, p.balance]), [['Ali Dairy', 'buyer', 7000]]);
  await page.locator('.money-card').getByText('Rs 7,000').waitFor();
  await page.locator('.month-card').getByText('Rs 12,000').first().waitFor();
  await page.getByRole('img', { name: /Money in and out, day by day\. This month Rs 5,000 came in/ }).waitFor();
  await screenshot(page, 'finance-home');

  await page.getByRole('button', { name: /^Ali Dairy/ }).click();
  const popup = page.getByRole('dialog', { name: 'Ali Dairy' });
  await popup.getByText('Payment from Ali Dairy').waitFor();
  await popup.getByRole('link', { name: 'Full statement, print or send on WhatsApp' }).click();
  await page.getByRole('heading', { level: 1, name: 'Ali Dairy' }).waitFor();
  await page.getByText(`Green Acres · account as at ${today()}`).waitFor();
  const rows = page.locator('.statement-table tbody tr');
  assert.equal(await rows.count(), 2);
  // Each running balance says which way it points.
  assert.deepEqual(await rows.nth(0).locator('td').allInnerTexts(), [await rows.nth(0).locator('td').first().innerText(), 'Milk 100 L at Rs 120 to Ali Dairy', '12,000', '', '12,000 owes the farm']);
  assert.deepEqual((await rows.nth(1).locator('td').allInnerTexts()).slice(1), ['Payment from Ali Dairy', '', '5,000', '7,000 owes the farm']);
  await page.locator('.big-amount').getByText('Receivable Rs 7,000').waitFor();
});

test('Finance: the WhatsApp text of a statement goes to the buyer\'s number', async () => {
  const { page, server } = app;
  await page.getByLabel('WhatsApp number').fill('0300 12');
  assert.equal(await page.getByLabel('WhatsApp number').getAttribute('aria-invalid'), 'true');
  await page.getByLabel('WhatsApp number').fill('0300 1234567');
  await page.getByRole('button', { name: 'Save', exact: true }).click();
  await page.getByText('Phone number saved').waitFor();
  const party = (await server.api('GET', '/api/finance/summary')).body.parties[0];
  assert.equal(party.phone, '0300 1234567');

  await page.evaluate(() => {
    window.__opened = [];
    window.open = (url) => (window.__opened.push(String(url)), null);
  });
  await page.getByRole('button', { name: 'Send on WhatsApp' }).click();
  const [url] = await page.evaluate(() => window.__opened);
  const link = new URL(url);
  assert.equal(link.origin + link.pathname, 'https://wa.me/923001234567');
  const lines = link.searchParams.get('text').split('\n');
  // A statement's dates carry their year.
  assert.deepEqual([lines[0], lines[1], lines[3]], ['Green Acres', 'Account: Ali Dairy', '']);
  assert.match(lines[2], new RegExp(`^As at ${today()} \\d{4}$`));
  assert.match(lines[4], /^\w{3} \d{1,2} \w{3} \d{4}: Milk 100 L at Rs 120 to Ali Dairy \+ Rs 12,000$/);
  assert.match(lines[5], /^\w{3} \d{1,2} \w{3} \d{4}: Payment from Ali Dairy - Rs 5,000$/);
  assert.deepEqual(lines.slice(6), ['', 'Balance to pay: Rs 7,000']);
  await screenshot(page, 'finance-party');

  await page.emulateMedia({ media: 'print' });
  assert.equal(await page.getByLabel('WhatsApp number').isVisible(), false, 'the phone box does not print');
  assert.equal(await page.getByRole('button', { name: 'Send on WhatsApp' }).isVisible(), false);
  assert.equal(await page.getByRole('cell', { name: 'Payment from Ali Dairy' }).isVisible(), true);
  assert.equal(pdfPages(await page.pdf({ format: 'A4' })), 1, 'the account prints on one page');
  await page.emulateMedia({ media: 'screen' });
});

test('Finance: the Urdu view has its own labels, runs right to left and keeps the amounts readable', async () => {
  const { page } = app;
  await page.goto(page.url().replace(/#.*$/, '#/finance'));
  await page.getByRole('button', { name: 'Show in Urdu' }).click();
  await page.getByRole('heading', { level: 1, name: 'حساب کتاب' }).waitFor();
  const frame = page.locator('.finance').first();
  assert.equal(await frame.getAttribute('dir'), 'rtl');
  assert.equal(await frame.getAttribute('lang'), 'ur');
  for (const label of ['دودھ بیچا', 'رقم آئی', 'رقم گئی', 'موجودہ رقم', 'قابلِ وصول', 'اس مہینے', 'لوگ', 'دودھ کے خریدار', 'حالیہ اندراج']) {
    await page.getByText(label, { exact: true }).first().waitFor();
  }
  // The first of the three big buttons sits at the right in Urdu.
  const first = await page.getByRole('button', { name: 'دودھ بیچا' }).boundingBox();
  const last = await page.getByRole('button', { name: 'رقم گئی' }).boundingBox();
  assert.ok(first.x > last.x, 'the buttons run right to left');
  // Amounts keep their digits and grouping, in figures that line up.
  const receivable = page.locator('.money-card dd').first();
  assert.equal(await receivable.innerText(), 'Rs 7,000');
  assert.equal(await receivable.evaluate((el) => getComputedStyle(el).fontVariantNumeric), 'tabular-nums');
  await page.getByText('قابلِ وصول Rs 7,000').waitFor();
  const signed = page.locator('.entry-amount').first();
  assert.equal(await signed.innerText(), '+ Rs 5,000');
  assert.equal(await signed.evaluate((el) => getComputedStyle(el).direction), 'ltr', 'a signed amount reads left to right inside Urdu');
  // The rest of the program keeps its own language.
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');

  await page.reload();
  await page.getByRole('heading', { level: 1, name: 'حساب کتاب' }).waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('finance-lang')), 'ur');
  await screenshot(page, 'finance-urdu');
  await page.getByRole('button', { name: 'Show in English' }).click();
  await page.getByRole('heading', { level: 1, name: 'Finance' }).waitFor();
});

function pdfPages(pdf) {
  return (pdf.toString('latin1').match(/\/Type\s*\/Page(?![s\w])/g) ?? []).length;
}

test('Finance: each statement prints as one clean page, and downloads as CSV', async () => {
  const { page } = app;
  await page.getByRole('link', { name: 'Statements' }).click();
  await page.getByRole('heading', { level: 1, name: 'Statements' }).waitFor();
  await page.getByText('Total income').waitFor();
  assert.equal(await page.getByRole('button', { name: 'This month' }).getAttribute('aria-pressed'), 'true');
  await page.getByRole('img', { name: /Profit by month\./ }).waitFor();
  // Cost per litre says what it divides by: the litres sold, and beside it the litres milked.
  const milkCard = page.locator('.statement-card').filter({ hasText: 'Milk numbers' });
  await milkCard.getByText('Cost per litre sold').waitFor();
  await milkCard.getByText('All costs ÷ 100 L sold in the books').waitFor();
  await milkCard.getByText('Cost per litre produced').waitFor();
  await milkCard.getByText('All costs ÷ 0 L in the milk records').waitFor();
  await screenshot(page, 'finance-statements');

  const statements = [
    ['profit_loss', 'Milk numbers'],
    ['cash_book', 'Cash in hand'],
    ['ageing', 'Receivables'],
    ['balance_sheet', 'Balanced: Rs 12,000 on both sides.'],
    ['herd_value', 'Dairy herd'],
    ['ledger', 'Opening Rs 0 · Closing Rs 7,000'],
    ['trial_balance', 'The books balance.'],
  ];
  for (const [report, shows] of statements) {
    await page.getByLabel('Statement').selectOption(report);
    await page.locator('.statements').getByText(shows).first().waitFor();
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.getByRole('button', { name: 'Print' }).isVisible(), false, `${report}: no buttons on paper`);
    assert.equal(await page.getByLabel('Statement').isVisible(), false, `${report}: no choices on paper`);
    assert.equal(await page.locator('nav').first().isVisible(), false, `${report}: no navigation on paper`);
    assert.equal(await page.locator('.statements').getByText(shows).first().isVisible(), true, `${report}: the statement is on paper`);
    assert.equal(await page.getByRole('heading', { level: 1, name: 'Statements' }).isVisible(), true);
    const pdf = await page.pdf({ format: 'A4' });
    assert.equal(pdfPages(pdf), 1, `${report} prints on one page`);
    if (report === 'ageing') await screenshot(page, 'finance-statement-print');
    await page.emulateMedia({ media: 'screen' });
  }

  await page.getByLabel('Statement').selectOption('ageing');
  await page.locator('.statement-card').getByText('Ali Dairy').waitFor();
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Download CSV' }).click()]);
  assert.match(download.suggestedFilename(), /^ageing-as-at-\d{4}-\d{2}-\d{2}\.csv$/);
  const csv = readFileSync(await download.path(), 'utf8').split('\n');
  assert.deepEqual(csv, ['"Side","Name","0-7 days","8-30","31-60","Over 60","Total"', '"Receivable","Ali Dairy","7000.00","","","","7000.00"']);
});

test('Finance: undoing the payment from the home gives the buyer back the balance before it', async () => {
  const { page, server } = app;
  await page.getByRole('link', { name: 'Finance', exact: true }).first().click();
  await page.getByRole('heading', { level: 1, name: 'Finance' }).waitFor();
  await page.getByRole('button', { name: 'Undo: Payment from Ali Dairy' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'Undo this entry?' });
  await confirm.getByText('Payment from Ali Dairy will be cancelled. Both stay in the records.').waitFor();
  await confirm.getByRole('button', { name: 'Undo entry' }).click();
  await page.getByText('Entry undone').waitFor();
  await page.getByText(/· undo entry/).waitFor();
  assert.equal(await page.getByRole('button', { name: 'Undo: Payment from Ali Dairy' }).count(), 0);
  await page.getByRole('button', { name: /^Ali Dairy/ }).getByText('Receivable Rs 12,000').waitFor();
  const summary = (await server.api('GET', '/api/finance/summary')).body;
  assert.equal(summary.theyOweMe, 12000);
  assert.deepEqual(summary.recent.map((e) => [e.kind, e.reversed]), [['reversal', false], ['payment_received', true], ['milk_sale', false]]);
});

test('Finance: a payment from a buyer who owes nothing asks before it becomes an advance', async () => {
  const { page, server } = app;
  await page.goto(page.url().replace(/#.*$/, '#/finance'));
  await page.getByRole('button', { name: 'Money in' }).click();
  const moneyIn = page.getByRole('dialog', { name: 'Money in' });
  await moneyIn.getByLabel('Where is it from?').selectOption('buyer_paid');
  await moneyIn.getByLabel('Amount (Rs)').fill('2,000');
  await moneyIn.getByLabel('Milk buyer').selectOption({ label: '+ Add a new buyer' });
  await moneyIn.getByLabel('Name').fill('Bano Milk Shop');
  await moneyIn.getByText('This is more than is owed. The extra Rs 2,000 will show as an advance.').waitFor();
  await moneyIn.getByRole('button', { name: 'Save' }).click();
  const ask = page.getByRole('alertdialog', { name: 'More than is owed' });
  await ask.getByText('Bano Milk Shop owes the farm nothing.').waitFor();
  await ask.getByRole('button', { name: 'Go back' }).click();
  await ask.waitFor({ state: 'detached' });
  assert.equal((await server.api('GET', '/api/finance/parties')).body.parties.some((p) => p.name === 'Bano Milk Shop'), false, 'nothing was saved');
  await moneyIn.getByRole('button', { name: 'Save' }).click();
  await ask.getByRole('button', { name: 'Save as advance' }).click();
  await page.getByText('Saved: Money in Rs 2,000').waitFor();
  const bano = (await server.api('GET', '/api/finance/parties')).body.parties.find((p) => p.name === 'Bano Milk Shop');
  assert.equal(bano.balance, -2000);

  await page.getByRole('button', { name: /^Bano Milk Shop/ }).click();
  await page.getByRole('dialog', { name: 'Bano Milk Shop' }).getByRole('link', { name: 'Full statement, print or send on WhatsApp' }).click();
  await page.getByRole('heading', { level: 1, name: 'Bano Milk Shop' }).waitFor();
  await page.locator('.statement-table tbody tr').first().getByText('2,000 advance with the farm').waitFor();
});
