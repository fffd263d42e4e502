import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

const FARM = { name: 'Green Acres', country: 'PK' };

describe('a narrow window', () => {
  let app;
  before(async () => {
    app = await openApp({ farm: FARM, viewport: { width: 800, height: 600 }, path: '/settings' });
  });
  after(() => app?.close());

  test('has a top bar, a bottom bar and a menu sheet instead of the side bar', async () => {
    const { page } = app;
    await page.getByRole('heading', { level: 1, name: 'Settings' }).waitFor();
    assert.equal(await page.locator('.sidebar').isVisible(), false);
    assert.equal(await page.locator('.topbar .brand-name').textContent(), 'Green Acres');
    // Settings is not a bottom-bar entry, so "More" stands in for it.
    assert.deepEqual(await page.locator('.bottombar .nav-label').allTextContents(), ['Home', 'Herd', 'Health', 'Milk', 'More']);

    await page.getByRole('button', { name: 'Menu', exact: true }).click();
    const sheet = page.getByRole('dialog', { name: 'Menu' });
    await sheet.waitFor();
    assert.deepEqual(await sheet.locator('.nav-label').allTextContents(), ['Home', 'Herd', 'Health', 'Milk', 'Ration', 'Crops', 'Finance', 'Team', 'Settings', 'Export', 'Backups', 'About']);
    assert.equal(await sheet.getByRole('radiogroup', { name: 'Language' }).count(), 1);
    await screenshot(page, 'menu-sheet');
    await page.keyboard.press('Escape');
    await sheet.waitFor({ state: 'detached' });

    await page.getByRole('button', { name: 'Menu', exact: true }).click();
    await sheet.getByRole('link', { name: 'About' }).click();
    await page.getByRole('heading', { level: 1, name: 'About' }).waitFor();
    assert.equal(await sheet.count(), 0);
  });
});

describe('the wide frame', () => {
  let app;
  before(async () => {
    app = await openApp({ farm: FARM });
  });
  after(() => app?.close());

  test('the side bar collapses to icons and stays so after a new start', async () => {
    const { page } = app;
    await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
    await page.getByRole('button', { name: 'Collapse the side bar' }).click();
    const sidebar = page.locator('.sidebar');
    assert.ok((await sidebar.boundingBox()).width < 100);
    assert.equal(await sidebar.locator('.nav-heading').count(), 0);
    assert.equal(await sidebar.getByRole('link', { name: 'Settings' }).getAttribute('title'), 'Settings');
    assert.equal(await sidebar.getByRole('radiogroup').count(), 0);
    await page.reload();
    await page.getByRole('button', { name: 'Open the side bar' }).click();
    assert.ok((await sidebar.boundingBox()).width > 200);
  });

  test('the dark theme colours the page and its theme colour', async () => {
    const { page } = app;
    await page.locator('.sidebar-foot').getByRole('button', { name: 'Dark' }).click();
    const dark = await page.evaluate(() => ({
      theme: document.documentElement.dataset.theme,
      meta: document.querySelector('meta[name="theme-color"]').content,
      bg: getComputedStyle(document.body).backgroundColor,
    }));
    assert.deepEqual(dark, { theme: 'dark', meta: '#14181d', bg: 'rgb(20, 24, 29)' });
    await screenshot(page, 'home-dark');
    await page.locator('.sidebar-foot').getByRole('button', { name: 'Light' }).click();
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="theme-color"]').content), '#f6f7f4');
  });

  test('the keyboard reaches the content through "Skip to content"', async () => {
    const { page } = app;
    await page.reload();
    await page.getByRole('heading', { level: 1, name: 'Green Acres' }).waitFor();
    await page.keyboard.press('Tab');
    const skip = page.getByRole('link', { name: 'Skip to content' });
    assert.equal(await skip.evaluate((el) => el === document.activeElement), true);
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'main');
    assert.equal(await page.evaluate(() => location.hash), '');
  });
});
