// Walks every screen of the demo farm in Urdu and fails on any Latin text a
// person would read that the catalogues should have carried. What may stay
// Latin is named below, each list short and with its reason:
//   - names the farm typed, read from the API (animals, people, parties,
//     drugs, feeds, crops, fields, rations, groups);
//   - tags and codes (letters then digits: VM0002, PK-0121, LOT-7);
//   - the units the catalogue keeps in Latin;
//   - a language's own name on the language switches ("English");
//   - the file and folder names the program writes on disk;
//   - the farm's country and time zone, as the platform names them;
//   - the built-in libraries' proper names, as the API gives them (feeds and
//     their local names, vaccines and the diseases they guard against, their
//     makers, drugs, breeding protocols and hormone steps): names, not
//     sentences, and the same on every farm's labels and vials;
//   - the books' memos as recorded: each is stored with its entry and shown
//     as it was written (the built-in accounts are named from the catalogue);
//   - the file formats and names a person meets outside the program (CSV,
//     Excel, ZIP, the Documents folder, the import file's column names);
//   - the abbreviations of measures a lab report prints (SCC, DE, DM);
//   - a record's short id (eight hex digits).
// Numbers and amounts have no Latin letters but "Rs", which is a unit here.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { VELMORA_BIN, screenshot, startBrowser, startServer } from './harness.mjs';

const UNITS = ['L', 'kg', 'g', 'ml', 'Rs', 'KB', 'MB', 'Mcal'];
const ABBREVIATIONS = ['SCC', 'DE', 'DM'];
const FILE_WORDS = ['CSV', 'csv', 'Excel', 'Google', 'Sheets', 'ZIP', 'xlsx', 'xls', 'README', 'txt', 'Documents', 'Velmora', 'exports'];
// The milk file's column names, which are the file's format.
const FILE_COLUMNS = ['tag_id', 'date', 'volume_liters', 'session', 'fat_pct', 'snf_pct', 'protein_pct', 'scc', 'notes'];
const SHORT_ID = /\b[0-9a-f]{8}\b/g;
// The breeding protocols and hormones the page offers go by their
// international names, and the feed table cites its sources by name.
const LIBRARY_NAMES = ['Presynch-Ovsynch', 'Ovsynch-56', '5-day Resync', 'GnRH', 'PGF', 'Feedipedia', 'NASEM'];
const LANGUAGE_NAMES = ['English'];
const FILE_NAMES = [/velmora-backup-[\w.…-]*/g, /\bVelmora backups\b/g, /\b[\w-]+\.(?:csv|json\.gz|xlsx|pdf)\b/g];
// A tag or code: capitals (at most five), an optional hyphen or slash, then a digit.
const TAG = /(?<![A-Za-z])[A-Z]{1,5}[-/]?\d[\w/-]*/g;

// Keys whose string values are what the farm typed or chose to call things.
const NAME_KEYS = new Set([
  'name', 'tag_id', 'breed', 'login_id', 'field_name', 'ration_name', 'group_name', 'season_label',
  'buyer_name', 'party_name', 'supplier_name', 'product_name', 'drug_name', 'feed_name', 'crop_name',
  // The built-in libraries and the books (see the top of this file).
  'local', 'target_disease', 'manufacturer', 'step_type', 'template_name', 'memo',
]);
// People named inside a record's notes ("administered_by: Dr Amin").
const NOTE_NAME_KEYS = ['administered_by', 'administered_by_name', 'technician', 'vet', 'treated_by'];
const NAME_SOURCES = [
  '/api/farm', '/api/animals', '/api/animals?status=active', '/api/finance/parties', '/api/finance/summary',
  '/api/milk/sales', '/api/health/products', '/api/health/data', '/api/ration', '/api/tmr', '/api/feed-store',
  '/api/crops', '/api/team', '/api/health/breeding',
];

// The screens under the side bar's entries that the side bar itself does not link to.
const MORE_PATHS = [
  '/animals', '/health/treatments', '/health/breeding', '/health/vaccination', '/milk/sales',
  '/ration/feeds', '/crops/costs', '/crops/accounts', '/crops/budget', '/finance/books', '/finance/reports',
];

let server;
let browser;
let page;
let allowedNames = [];
before(async () => {
  const dataDir = join(mkdtempSync(join(tmpdir(), 'velmora-e2e-urdu-')), 'farm');
  const made = spawnSync(VELMORA_BIN, ['demo', '--data', dataDir, '--animals', '30'], { encoding: 'utf8' });
  assert.equal(made.status, 0, made.stderr);
  server = await startServer({ dataDir });
  // Every section on, so the walk sees the Feed store and TMR too.
  await server.api('PUT', '/api/farm/sections', { feed_store: true, tmr: true });
  allowedNames = await farmNames();
  browser = await startBrowser({ viewport: { width: 1366, height: 768 } });
  page = browser.context.pages()[0] ?? (await browser.context.newPage());
});
after(async () => {
  await browser?.close();
  await server?.stop();
});

// The breeds the forms offer have Urdu names; only a breed the farm typed may stay Latin.
const OFFERED_BREEDS = new Set(['Holstein Friesian', 'Jersey', 'Sahiwal', 'Cholistani', 'Red Sindhi', 'Nili-Ravi', 'Kundhi (buffalo)', 'Cross-bred']);

function harvest(value, out, key = '') {
  if (typeof value === 'string') {
    if (key === 'breed' && OFFERED_BREEDS.has(value)) return;
    if (NAME_KEYS.has(key) && /[A-Za-z]/.test(value)) out.add(value.trim());
    if (key === 'notes') {
      for (const piece of value.split('|')) {
        const [k, ...rest] = piece.split(':');
        const named = rest.join(':').trim();
        if (NOTE_NAME_KEYS.includes(k.trim()) && /[A-Za-z]/.test(named)) out.add(named);
      }
    }
  } else if (Array.isArray(value)) {
    for (const v of value) harvest(v, out, key);
  } else if (value && typeof value === 'object') {
    for (const [k, v] of Object.entries(value)) harvest(v, out, k);
  }
}

async function farmNames() {
  const names = new Set();
  for (const path of NAME_SOURCES) {
    const answer = await server.api('GET', path).catch(() => null);
    if (answer?.status === 200) harvest(answer.body, names);
  }
  // The books' memos, from the cash book and every party's statement.
  const cash = await server.api('GET', '/api/finance/reports?report=cash_book&from=2000-01-01').catch(() => null);
  if (cash?.status === 200) harvest(cash.body, names);
  const parties = (await server.api('GET', '/api/finance/parties')).body;
  for (const p of parties.parties ?? []) {
    const one = await server.api('GET', `/api/finance/parties/${p.id}`).catch(() => null);
    if (one?.status === 200) harvest(one.body, names);
  }
  // The farm's country and zones, in the words the platform gives them.
  const farm = (await server.api('GET', '/api/farm')).body;
  const countries = (await server.api('GET', '/api/app/countries')).body;
  const list = Array.isArray(countries) ? countries : (countries.countries ?? []);
  const own = list.find((c) => c.code === farm.country);
  if (own) {
    names.add(own.name);
    for (const z of own.zones ?? []) {
      names.add(z.name);
      if (z.offset) names.add(z.offset);
    }
  }
  if (farm.timezone) names.add(farm.timezone);
  for (const n of LIBRARY_NAMES) names.add(n);
  // Longest first, so "Ali Dairy" goes before "Ali".
  return [...names].filter(Boolean).sort((a, b) => b.length - a.length);
}

const escape = (s) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

// The Latin runs left in one line once everything allowed is taken out.
function latinLeft(line, names) {
  let rest = line;
  for (const n of names) rest = rest.replace(new RegExp(`(?<![A-Za-z])${escape(n)}(?![A-Za-z])`, 'g'), ' ');
  for (const f of FILE_NAMES) rest = rest.replace(f, ' ');
  rest = rest.replace(TAG, ' ').replace(SHORT_ID, ' ');
  for (const c of FILE_COLUMNS) rest = rest.replace(new RegExp(`(?<![A-Za-z_])${c}(?![A-Za-z_])`, 'g'), ' ');
  const runs = rest.match(/[A-Za-z][A-Za-z'’]*/g) ?? [];
  return runs.filter(
    (r) => !UNITS.includes(r) && !LANGUAGE_NAMES.includes(r) && !ABBREVIATIONS.includes(r) && !FILE_WORDS.includes(r),
  );
}

// What a person reads in the main area and the side bar: the rendered text,
// less the options a closed list box does not show.
async function visibleText() {
  return page.evaluate(() => {
    const parts = [];
    for (const sel of ['#main', '.sidebar']) {
      const el = document.querySelector(sel);
      if (!el) continue;
      let text = el.innerText;
      for (const s of el.querySelectorAll('select')) {
        for (const o of s.options) {
          if (o.selected) continue;
          const line = o.text.trim();
          if (line) text = text.replace(new RegExp(`^\\s*${line.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}\\s*$`, 'm'), '');
        }
      }
      parts.push(text);
    }
    return parts.join('\n');
  });
}

// Waits until the screen has stopped loading: a heading, no spinner, and the
// same text twice in a row.
async function settled() {
  await page.locator('#main h1').first().waitFor();
  await page.waitForFunction(() => !document.querySelector('#main .loading, #main [aria-busy="true"]'));
  let last = '';
  for (let i = 0; i < 20; i++) {
    const now = await visibleText();
    if (now === last && !/…\s*$/m.test(now)) return now;
    last = now;
    await page.waitForTimeout(250);
  }
  return last;
}

// Each offending line once, with the screens it was seen on (the side bar's
// own lines would otherwise repeat for every screen).
const found = new Map();
function check(where, text) {
  for (const line of text.split('\n')) {
    const runs = latinLeft(line, allowedNames);
    if (runs.length === 0) continue;
    const key = `${JSON.stringify(line.trim().slice(0, 140))}  [${[...new Set(runs)].join(', ')}]`;
    if (!found.has(key)) found.set(key, new Set());
    found.get(key).add(where);
  }
}
function report() {
  return [...found].map(([line, where]) => {
    const screens = [...where];
    return `${screens.slice(0, 3).join(', ')}${screens.length > 3 ? ` (+${screens.length - 3} more)` : ''}: ${line}`;
  });
}

async function open(path) {
  const url = new URL(server.url);
  url.hash = path;
  await page.goto(url.href);
  return settled();
}

// Every tab of the screen in turn (the Health, Finance, Milk and Settings tabs among them).
async function walkTabs(path) {
  const tabs = page.locator('#main [role="tab"]');
  const n = await tabs.count();
  for (let i = 0; i < n; i++) {
    const tab = tabs.nth(i);
    const name = (await tab.innerText()).trim();
    await tab.click();
    check(`${path} › ${name}`, await settled());
  }
}

test("the side bar's language switch is inside the window at 1366x768, in both languages", async () => {
  await open('/dashboard');
  const sw = page.locator('.sidebar-foot [role="radiogroup"]');
  for (const lang of ['English', 'اردو']) {
    await sw.getByText(lang, { exact: true }).click();
    const box = await sw.boundingBox();
    assert.ok(box, 'the switch is drawn');
    assert.ok(box.y >= 0 && box.y + box.height <= 768, `the switch sits inside the window (${lang}): ${JSON.stringify(box)}`);
  }
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ur');
});

test('every screen in Urdu shows no English a person reads', async () => {
  await open('/dashboard');
  await page.locator('.sidebar-foot').getByText('اردو', { exact: true }).click();
  assert.equal(await page.evaluate(() => document.documentElement.dir), 'rtl');

  const sidePaths = await page.locator('.sidebar .nav-link').evaluateAll((links) => links.map((a) => a.getAttribute('href').replace(/^#/, '')));
  assert.ok(sidePaths.length >= 10, `the side bar lists the screens: ${sidePaths}`);
  const animals = (await server.api('GET', '/api/animals?status=active')).body.animals ?? [];
  const parties = (await server.api('GET', '/api/finance/parties')).body;
  const partyList = Array.isArray(parties) ? parties : (parties.parties ?? []);
  const extra = [...MORE_PATHS];
  if (animals[0]) extra.push(`/animals/${animals[0].id}`);
  if (partyList[0]) extra.push(`/finance/parties/${partyList[0].id}`);

  for (const path of [...sidePaths, ...extra]) {
    check(path, await open(path));
    await walkTabs(path);
  }
  await open('/dashboard');
  await screenshot(page, 'urdu-walk-home');

  const lines = report();
  assert.deepEqual(lines, [], `Latin text on the Urdu screens (screen: line [runs]):\n${lines.join('\n')}`);
});
