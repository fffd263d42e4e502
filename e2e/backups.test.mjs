import assert from 'node:assert/strict';
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

// Both servers write their backups into one Documents folder of the test's
// own, as two installs on one computer would.
const docs = mkdtempSync(join(tmpdir(), 'velmora-e2e-docs-'));
const env = { XDG_DOCUMENTS_DIR: docs };
let made;

after(() => rmSync(docs, { recursive: true, force: true }));

test('a backup is made from the Backups screen', async () => {
  const app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/backups', env });
  try {
    const { page } = app;
    await page.getByRole('heading', { level: 1, name: 'Backups' }).waitFor();
    await page.getByText("Copies of all of the farm's records").waitFor();
    await page.getByText('No backups yet').waitFor();
    await page.getByText('No backup has been made yet.').waitFor();
    // The navigation offers the screen to the owner.
    await page.getByRole('link', { name: 'Backups' }).first().waitFor();

    const hour = page.getByLabel('Time of the evening backup');
    assert.equal(await hour.inputValue(), '20');
    await hour.selectOption({ label: '06:00' });
    await page.getByText('Backups will be made every evening at 06:00.').waitFor();

    const button = page.getByRole('button', { name: 'Back up now' });
    await button.click();
    await page.getByText(/^Backup saved: [\d,]+ records\.$/).waitFor();
    assert.equal(await button.isEnabled(), true);
    await page.getByText(/^Newest backup: \w{3} \d{1,2} \w{3} \d{4}, \d{2}:\d{2} \(\d+ KB\)\.$/).waitFor();
    const files = readdirSync(join(docs, 'Velmora backups'));
    assert.equal(files.length, 1);
    [made] = files;
    assert.match(made, /^velmora-backup-\d{4}-\d{2}-\d{2}-\d{4}\.json\.gz$/);
    // The list names it under its date, with its own copy button.
    await page.locator('.backup-name', { hasText: made }).waitFor();
    await page.getByRole('button', { name: `Copy to USB: ${made}` }).waitFor();
    await screenshot(page, 'backups-screen');

    // The hour was kept by the core: it reads back after a reload.
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Backups' }).waitFor();
    await page.getByText('Newest backup:').waitFor();
    assert.equal(await page.getByLabel('Time of the evening backup').inputValue(), '6');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('a new install restores the backup from the set-up screen and opens the farm', async () => {
  assert.ok(made, 'the first test made a backup');
  const app = await openApp({ env });
  try {
    const { page, server } = app;
    await page.getByRole('heading', { name: 'Welcome to Velmora' }).waitFor();
    await page.getByRole('button', { name: 'Restore from a backup' }).click();
    await page.getByText('Put back a farm from a backup made by Velmora').waitFor();
    // The backups folder's backup is offered by its date; a file can be chosen too.
    await page.getByRole('button', { name: `Use this backup: ${made}` }).waitFor();
    const file = page.getByLabel('Or choose a backup file (from a USB stick)');

    // A file that is not a backup is refused with the core's words.
    const bad = join(docs, 'not-a-backup.json.gz');
    writeFileSync(bad, 'hello');
    await file.setInputFiles(bad);
    await page.getByText('This is not a Velmora backup, or the file is damaged.').waitFor();
    const restore = page.getByRole('button', { name: 'Restore this farm' });
    assert.equal(await restore.isDisabled(), true);

    await file.setInputFiles(join(docs, 'Velmora backups', made));
    await page.getByRole('heading', { level: 3, name: 'Green Acres' }).waitFor();
    await page.getByText(/^Backup made \w{3} \d{1,2} \w{3} \d{4}, \d{2}:\d{2}, by Velmora [\d.]+\.$/).waitFor();
    await page.getByText(/^[\d,]+ records\.$/).waitFor();
    await page.getByText('Nobody has a login: the farm opens without asking who is using it.').waitFor();
    assert.equal((await server.api('GET', '/api/app/status')).body.phase, 'setup');

    await restore.click();
    await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
    const status = (await server.api('GET', '/api/app/status')).body;
    assert.equal(status.phase, 'ready');
    assert.equal(status.farm.name, 'Green Acres');
    await screenshot(page, 'restored-farm');
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});
