import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/finance/books' });
});
after(() => app?.close());

test('Books: depreciation, closing and reopening the books', async () => {
  const { page, server } = app;
  await page.getByRole('heading', { level: 1, name: 'Books' }).waitFor();
  await page.getByText('No period closed yet').waitFor();

  await page.getByLabel('Amount (Rs)').fill('1200');
  await page.getByRole('button', { name: 'Record depreciation' }).click();
  await page.getByText('Depreciation recorded').waitFor();

  await page.getByLabel('Close up to').fill('2020-01-31');
  await page.getByRole('button', { name: 'Close period' }).click();
  const confirm = page.getByRole('alertdialog', { name: 'Close the books up to Fri 31 Jan?' });
  await confirm.getByRole('button', { name: 'Close period' }).click();
  await page.getByText('Books closed').waitFor();
  await page.getByText('Closed up to Fri 31 Jan').waitFor();
  const period = (await server.api('GET', '/api/finance/period')).body;
  assert.equal(period.lockedThrough, '2020-01-31');

  await page.getByRole('button', { name: 'Reopen' }).click();
  await page.getByText('Books reopened').waitFor();
  await page.getByText('No period closed yet').waitFor();

  await page.getByRole('button', { name: 'Undo: Depreciation' }).click();
  const undo = page.getByRole('alertdialog', { name: 'Undo this entry?' });
  await undo.getByText('Depreciation will be cancelled. Both stay in the records.').waitFor();
  await undo.getByRole('button', { name: 'Undo entry' }).click();
  await page.getByText('Entry undone').waitFor();
  await page.getByText(/· undo entry/).waitFor();
  assert.equal(await page.getByRole('button', { name: /^Undo:/ }).count(), 0, 'no undo on a reversed entry or a reversal');
  const recent = (await server.api('GET', '/api/finance/summary')).body.recent;
  assert.deepEqual(recent.map((e) => [e.kind, e.reversed]), [['reversal', false], ['adjustment', true]]);
  await screenshot(page, 'books');
});
