import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { openApp } from './harness.mjs';

let app;
before(async () => {
  app = await openApp();
});
after(() => app?.close());

test('a farm set up with a login signs its owner in, out and in again', async () => {
  const { page } = app;
  await page.getByLabel('Farm name').fill('Green Acres');
  await page.getByLabel('Your name').fill('Ali Khan');
  await page.getByLabel('Login ID').fill('ali');
  await page.getByLabel('Password', { exact: true }).fill('secret-one');
  await page.getByLabel('Password again').fill('secret-one');
  await page.getByRole('button', { name: 'Create the farm' }).click();

  const foot = page.locator('.sidebar-foot');
  await foot.getByText('Ali Khan · ali').waitFor();
  await foot.getByRole('button', { name: 'Sign out' }).click();

  await page.getByText('Who is using this computer?').waitFor();
  assert.equal(await page.getByRole('heading', { level: 1 }).textContent(), 'Green Acres');
  const signIn = page.getByRole('button', { name: 'Sign in' });
  assert.equal(await signIn.isDisabled(), true);

  await page.getByLabel('Login ID').fill('ali');
  await page.getByLabel('Password', { exact: true }).fill('not-it');
  await signIn.click();
  await page.getByText('Wrong login ID or password.').waitFor();
  assert.equal(await page.getByLabel('Password', { exact: true }).inputValue(), '');

  await page.getByLabel('Password', { exact: true }).fill('secret-one');
  await signIn.click();
  await foot.getByText('Ali Khan · ali').waitFor();
  assert.equal(await page.evaluate(() => location.hash), '#/dashboard');
});
