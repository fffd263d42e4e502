import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openApp, screenshot, startBrowser, startServer } from './harness.mjs';

const FARM = { name: 'Green Acres', country: 'PK' };

async function documentLanguage(page) {
  return page.evaluate(() => ({ lang: document.documentElement.lang, dir: document.documentElement.dir }));
}

async function navLabels(page) {
  return page.locator('.sidebar .nav-link .nav-label').allTextContents();
}

describe('switching between English and Urdu', () => {
  let app;
  before(async () => {
    app = await openApp({ farm: FARM });
  });
  after(() => app?.close());

  test('Urdu mirrors the page, uses its font, and English comes back', async () => {
    const { page } = app;
    await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
    assert.deepEqual(await documentLanguage(page), { lang: 'en', dir: 'ltr' });
    assert.deepEqual(await navLabels(page), ['Home', 'Herd', 'Health', 'Milk', 'Ration', 'Crops', 'Finance', 'Team', 'Settings', 'Export', 'Backups', 'About']);
    // An English page never fetches the Urdu font, not even for the switch's "اردو".
    const englishFaces = await page.evaluate(async () => {
      await document.fonts.ready;
      return [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Noto Nastaliq Urdu').map((f) => f.status);
    });
    assert.deepEqual(englishFaces, ['unloaded', 'unloaded']);
    const ltrBox = await page.locator('.sidebar').boundingBox();
    assert.equal(ltrBox.x, 0);
    await screenshot(page, 'home-en');

    await page.locator('.sidebar-foot').getByText('اردو').click();
    assert.deepEqual(await documentLanguage(page), { lang: 'ur', dir: 'rtl' });
    assert.deepEqual(await navLabels(page), ['ہوم', 'ریوڑ', 'صحت', 'دودھ', 'راشن', 'فصلیں', 'مالیات', 'ٹیم', 'ترتیبات', 'ایکسپورٹ', 'بیک اپ', 'تعارف']);
    assert.deepEqual(await page.locator('.sidebar .nav-heading').allTextContents(), ['فارم', 'اکاؤنٹ']);

    const viewport = page.viewportSize();
    const rtlBox = await page.locator('.sidebar').boundingBox();
    assert.equal(Math.round(rtlBox.x + rtlBox.width), viewport.width);

    const font = await page.evaluate(async () => {
      await document.fonts.ready;
      await document.fonts.load('400 16px "Noto Nastaliq Urdu"', 'ہوم');
      await document.fonts.load('700 16px "Noto Nastaliq Urdu"', 'ہوم');
      const faces = [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Noto Nastaliq Urdu');
      return {
        loaded: faces.filter((f) => f.status === 'loaded').map((f) => f.weight).sort(),
        body: getComputedStyle(document.body).fontFamily,
        lineHeight: getComputedStyle(document.body).lineHeight,
        fontSize: getComputedStyle(document.body).fontSize,
      };
    });
    assert.deepEqual(font.loaded, ['400', '700']);
    assert.match(font.body, /^"Noto Nastaliq Urdu"/);
    assert.equal(parseFloat(font.lineHeight), parseFloat(font.fontSize) * 1.8);
    await screenshot(page, 'home-ur');

    // The language stays on this computer across a new start.
    await page.reload();
    await page.locator('.sidebar .nav-link').first().waitFor();
    assert.deepEqual(await documentLanguage(page), { lang: 'ur', dir: 'rtl' });

    await page.locator('.sidebar-foot').getByText('English').click();
    assert.deepEqual(await documentLanguage(page), { lang: 'en', dir: 'ltr' });
    assert.deepEqual(await navLabels(page), ['Home', 'Herd', 'Health', 'Milk', 'Ration', 'Crops', 'Finance', 'Team', 'Settings', 'Export', 'Backups', 'About']);
    assert.equal((await page.locator('.sidebar').boundingBox()).x, 0);
  });

  test('the font files are served at their fixed addresses', async () => {
    const answers = await app.page.evaluate(async () => {
      const out = {};
      for (const p of ['/fonts/NotoNastaliqUrdu-Regular.woff2', '/fonts/NotoNastaliqUrdu-Bold.woff2', '/fonts/README.txt']) {
        const r = await fetch(p);
        out[p] = [r.status, (await r.arrayBuffer()).byteLength > 0];
      }
      return out;
    });
    for (const [path, [status, nonEmpty]] of Object.entries(answers)) {
      assert.equal(status, 200, path);
      assert.ok(nonEmpty, path);
    }
  });
});

describe('the stored language at start', () => {
  for (const [stored, want] of [
    ['fr', { lang: 'en', dir: 'ltr' }],
    ['UR', { lang: 'en', dir: 'ltr' }],
    ['ur', { lang: 'ur', dir: 'rtl' }],
  ]) {
    test(`a stored ${JSON.stringify(stored)} starts in ${want.lang}`, async () => {
      const app = await openApp({ farm: FARM, stored: { 'velmora.desktop.locale': stored } });
      try {
        const { page } = app;
        await page.locator('.sidebar .nav-link').first().waitFor();
        assert.deepEqual(await documentLanguage(page), want);
        assert.equal((await navLabels(page))[0], want.lang === 'ur' ? 'ہوم' : 'Home');
      } finally {
        await app.close();
      }
    });
  }
});

test('a stored ur is on the document before the app script has run', async () => {
  const server = await startServer();
  const browser = await startBrowser();
  try {
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    await page.addInitScript(() => localStorage.setItem('velmora.desktop.locale', 'ur'));
    // Without its script the page can only be what the HTML itself makes it.
    await page.route('**/assets/*.js', (route) => route.abort());
    await page.goto(server.url);
    assert.deepEqual(await documentLanguage(page), { lang: 'ur', dir: 'rtl' });
    assert.equal(await page.locator('#root').innerHTML(), '', 'the app did not run');
  } finally {
    await browser.close();
    await server.stop();
  }
});
