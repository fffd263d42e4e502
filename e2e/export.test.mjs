import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { after, test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { VELMORA_BIN, openApp, screenshot, startServer } from './harness.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const docs = mkdtempSync(join(tmpdir(), 'velmora-e2e-export-docs-'));
const env = { XDG_DOCUMENTS_DIR: docs };
const exportsFolder = join(docs, 'Velmora exports');

after(() => rmSync(docs, { recursive: true, force: true }));

test('the demo farm downloads as a ZIP that unzip and Python read whole', async () => {
  const dataDir = join(mkdtempSync(join(tmpdir(), 'velmora-e2e-export-')), 'farm');
  const made = spawnSync(VELMORA_BIN, ['demo', '--data', dataDir, '--animals', '30'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  const server = await startServer({ dataDir, env });
  try {
    const res = await fetch(`${server.origin}/api/farm/export`, {
      method: 'POST',
      headers: { Authorization: `Bearer ${server.token}` },
    });
    assert.equal(res.status, 200, await res.clone().text());
    assert.equal(res.headers.get('content-type'), 'application/zip');
    const name = res.headers.get('x-export-file');
    assert.match(name, /^velmora-[a-z0-9_-]+-\d{4}-\d{2}-\d{2}\.zip$/);
    assert.equal(res.headers.get('content-disposition'), `attachment; filename="${name}"`);
    assert.match(res.headers.get('cache-control'), /no-store/);
    const rows = Number(res.headers.get('x-export-rows'));
    assert.ok(rows > 1000, `the demo farm has records (${rows})`);

    const file = join(dirname(dataDir), name);
    const bytes = Buffer.from(await res.arrayBuffer());
    writeFileSync(file, bytes);
    const tested = spawnSync('unzip', ['-t', file], { encoding: 'utf8' });
    assert.equal(tested.status, 0, tested.stdout + tested.stderr);
    assert.match(tested.stdout, /No errors detected/);

    const checked = spawnSync('python3', [join(here, 'export_check.py'), file], { encoding: 'utf8' });
    assert.equal(checked.status, 0, checked.stdout + checked.stderr);
    const report = JSON.parse(checked.stdout);
    assert.deepEqual(report.problems, []);
    assert.equal(report.rows, rows);
    assert.ok(report.tables >= 40, `every table has its file (${report.tables})`);

    // The same bytes were kept in the exports folder.
    assert.deepEqual(readFileSync(join(exportsFolder, name)), bytes);
  } finally {
    await server.stop();
    rmSync(dirname(dataDir), { recursive: true, force: true });
  }
});

test('the owner downloads the farm data from Settings', async () => {
  const app = await openApp({ farm: { name: 'Ghani & Sons / Dairy', country: 'PK' }, path: '/settings', env });
  try {
    const { page } = app;
    await page.getByRole('heading', { level: 2, name: "Your farm's data" }).waitFor();
    await page.getByText('Only the farm owner can download it. Each download is noted in the farm\'s activity log.').waitFor();
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: "Download my farm's data" }).click(),
    ]);
    const name = download.suggestedFilename();
    assert.match(name, /^velmora-ghani-sons-dairy-\d{4}-\d{2}-\d{2}\.zip$/);
    const saved = join(exportsFolder, name);
    await page.getByText(`Saved to ${saved}: `).waitFor();
    await page.getByText(new RegExp(`^Downloaded ${name.replaceAll('.', '\\.')}: [\\d,]+ records\\.$`)).waitFor();
    assert.ok(existsSync(saved));
    const downloaded = await download.path();
    assert.deepEqual(readFileSync(downloaded), readFileSync(saved));
    await screenshot(page, 'settings-farm-data');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('Export records writes a folder of CSV files from its screen', async () => {
  const app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/export', env });
  try {
    const { page, server } = app;
    const cow = await server.api('POST', '/api/animals', { tag_id: 'C-7', sex: 'female', life_stage: 'milking_cow', notes: '=SUM(A1)' });
    assert.equal(cow.status, 200, JSON.stringify(cow.body));
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Export records' }).waitFor();
    await page.getByRole('heading', { level: 2, name: 'What is exported' }).waitFor();
    // The navigation offers the screen to the owner.
    await page.getByRole('link', { name: 'Export' }).first().waitFor();
    await page.getByRole('row', { name: /Animals\s+1\s+animals\.csv/ }).waitFor();
    await page.getByRole('row', { name: /Fields\s+left out, none recorded/ }).waitFor();
    await page.getByRole('button', { name: 'Export all records' }).click();
    await page.getByText(/^Saved 10 files to /).waitFor();
    await page.getByText(/README\.txt lists what each file holds\. 1 record in all\./).waitFor();

    const folders = readdirSync(exportsFolder).filter((n) => n.startsWith('Velmora export '));
    assert.equal(folders.length, 1);
    assert.match(folders[0], /^Velmora export \d{4}-\d{2}-\d{2} \d{2}-\d{2}-\d{2}$/);
    const files = readdirSync(join(exportsFolder, folders[0])).sort();
    assert.equal(files.length, 10);
    assert.ok(files.includes('README.txt') && files.includes('animals.csv') && !files.includes('crop_fields.csv'));
    const animals = readFileSync(join(exportsFolder, folders[0], 'animals.csv'), 'utf8');
    assert.ok(animals.startsWith('\uFEFFid,farm_id,tag_id,'));
    assert.match(animals, /,'=SUM\(A1\),/);
    await screenshot(page, 'export-records');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
