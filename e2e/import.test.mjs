import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after, before, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { openApp, screenshot } from './harness.mjs';

const sheets = join(dirname(fileURLToPath(import.meta.url)), '..', 'test-data', 'sheets');

let app;
before(async () => {
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/animals' });
});
after(() => app?.close());

test('Import Records: an XLSX made by a spreadsheet program, one bad row, and the summary', async () => {
  const { page, server } = app;
  await page.getByRole('heading', { level: 1, name: 'Animals (0)' }).waitFor();
  await page.getByRole('button', { name: 'Import Records' }).click();
  const dialog = page.getByRole('dialog', { name: 'Import Records' });
  await dialog.waitFor();
  await dialog.getByText('Upload a CSV or XLSX file of animals.').waitFor();
  const sample = dialog.getByRole('link', { name: 'Download sample CSV template' });
  assert.equal(await sample.getAttribute('href'), '/sample-animals.csv');
  // The sample is served by the program itself.
  const served = await page.evaluate(async () => (await fetch('/sample-animals.csv')).text());
  assert.match(served, /^tag_id,breed,sex,life_stage,dob,parity,sire_id,dam_id,purchase_price,notes\r?\nH001,/);
  const milkSample = await page.evaluate(async () => (await fetch('/samples/milk_records_sample.csv')).text());
  assert.match(milkSample, /^tag_id,date,session,volume_liters,fat_pct,protein_pct,scc/);

  await dialog.getByLabel('Select file (.csv, .xlsx, .xls)').setInputFiles(join(sheets, 'animals-one-bad-row.xlsx'));
  await sample.waitFor({ state: 'detached' });
  await dialog.getByRole('button', { name: 'Import', exact: true }).click();
  await dialog.getByText('2 animal(s) imported').waitFor();
  await dialog.getByText("Row 3 (tag K102): 'sex' must be female or male").waitFor();
  await screenshot(page, 'import-summary');

  await dialog.getByRole('button', { name: 'Close' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.getByRole('heading', { level: 1, name: 'Animals (2)' }).waitFor();
  const animals = (await server.api('GET', '/api/animals')).body.animals;
  assert.deepEqual(animals.map((a) => [a.tag_id, a.dob]), [['K101', '2020-04-12'], ['K103', '2023-09-30']]);
  const calf = (await server.api('GET', `/api/animal/${animals[1].id}`)).body.animal;
  assert.deepEqual(calf.dam, { tag_id: 'K101' });
});
