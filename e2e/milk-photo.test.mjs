import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deflateSync } from 'node:zlib';
import { after, before, test } from 'node:test';
import { openApp } from './harness.mjs';

const today = new Intl.DateTimeFormat('en-CA', { timeZone: 'Asia/Karachi' }).format(new Date());

// A small grey PNG, so the page has a real picture to scale and send.
function png(width, height) {
  const crcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bit depth
  header[9] = 0; // greyscale
  const rows = Buffer.concat(Array.from({ length: height }, () => Buffer.concat([Buffer.from([0]), Buffer.alloc(width, 200)])));
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header), chunk('IDAT', deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// A stand-in for the photo reading service on 127.0.0.1: two lines read,
// one of them with a tag the farm does not have.
let reader;
let asked = null;
let app;
before(async () => {
  reader = createServer((req, res) => {
    const parts = [];
    req.on('data', (b) => parts.push(b));
    req.on('end', () => {
      asked = { path: req.url, body: Buffer.concat(parts).toString('latin1') };
      res.setHeader('Content-Type', 'application/json');
      res.end(JSON.stringify({
        lines: [
          { tag: 'C001', session: 'morning', litres: 9.5, date: today },
          { tag: 'C9', session: 'morning', litres: 7, date: today, unclear: true },
        ],
        truncated: false,
      }));
    });
  });
  await new Promise((ok) => reader.listen(0, '127.0.0.1', ok));
  const dataDir = mkdtempSync(join(tmpdir(), 'velmora-e2e-data-'));
  writeFileSync(join(dataDir, 'settings.json'),
    JSON.stringify({ 'velmora.milk.photo_reader_address': `http://127.0.0.1:${reader.address().port}` }), { mode: 0o600 });
  app = await openApp({ farm: { name: 'Green Acres', country: 'PK' }, path: '/dashboard', dataDir });
  for (const tag of ['C001', 'C002']) {
    const made = await app.server.api('POST', '/api/animals', { tag_id: tag, sex: 'female', life_stage: 'milking_cow' });
    assert.equal(made.status, 200, JSON.stringify(made.body));
  }
});
after(async () => {
  await app?.close();
  reader?.close();
});

test('Milk: a photo of the register is read, each line checked and corrected, then saved', async () => {
  const { page, server } = app;
  await page.goto(new URL('#/milk', server.url).href);
  const card = page.locator('section.milk-photo');
  await card.getByText('Read from a photo').waitFor();
  await card.locator('input[type=file]:not([capture])').setInputFiles({ name: 'register.png', mimeType: 'image/png', buffer: png(64, 48) });

  const rows = card.locator('table.milk-review tbody tr');
  await rows.nth(1).getByText('Animal not found, pick it').waitFor();
  assert.equal(await rows.count(), 2);
  assert.equal(asked.path, '/api/milk/read-image/desktop');
  assert.match(asked.body, /"C001"/, 'the farm\'s tags go with the photo');
  await rows.nth(1).getByText('Hard to read, check the photo').waitFor();
  await rows.nth(1).getByLabel('Animal').selectOption({ label: 'C002' });
  await rows.nth(1).getByLabel('Litres').fill('7.5');

  const save = card.getByRole('button', { name: 'Save 2 lines' });
  assert.equal(await save.isDisabled(), true, 'nothing is saved before the lines are compared');
  await card.getByLabel('I have compared every line with the register and the animals and litres are correct.').check();
  await save.click();
  await card.getByText('Saved milk for 2 lines.').waitFor();

  const stored = (await server.api('GET', `/api/milk/records?since=${today}`)).body.records;
  const animals = (await server.api('GET', '/api/animals?status=active')).body.animals;
  const tagOf = new Map(animals.map((a) => [a.id, a.tag_id]));
  assert.deepEqual(stored.map((r) => [tagOf.get(r.animal_id), r.session, r.volume_liters]).sort(), [['C001', 'morning', 9.5], ['C002', 'morning', 7.5]]);
  assert.deepEqual(app.errors, []);
});
