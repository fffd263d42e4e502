// The Team screen end to end: the owner sets a login, adds a milker, changes
// their job, sets their password, the milker signs in and sees only their
// screens, and the owner removes them. Then the idle lock, on the page's
// own clock.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { openApp, screenshot } from './harness.mjs';

const FARM = { name: 'Green Acres', country: 'PK' };

async function signIn(page, loginId, password) {
  await page.getByText('Who is using this computer?').waitFor();
  await page.getByLabel('Login ID').fill(loginId);
  await page.getByLabel('Password', { exact: true }).fill(password);
  await page.getByRole('button', { name: 'Sign in' }).click();
}

async function signOut(page) {
  await page.locator('.sidebar-foot').getByRole('button', { name: 'Sign out' }).click();
}

test('the owner sets a login, adds a milker, changes and removes them', async () => {
  const app = await openApp({ farm: FARM, path: '#/team' });
  const { page } = app;
  try {
    // No logins yet: the owner's own login comes first.
    await page.getByRole('heading', { name: 'Set your login' }).waitFor();
    assert.equal(await page.getByRole('heading', { name: 'Add someone' }).count(), 0);
    await page.getByLabel('Your name').fill('Ali Khan');
    await page.getByLabel('Login ID').fill('ali');
    await page.getByLabel('Password', { exact: true }).fill('owner-pass');
    await page.getByLabel('Password again').fill('owner-pass2');
    await page.getByRole('button', { name: 'Set my login' }).click();
    await page.getByText('The two passwords are not the same.').waitFor();
    await page.getByLabel('Password again').fill('owner-pass');
    await page.getByRole('button', { name: 'Set my login' }).click();
    await page.getByText('Your login is set. From now on this computer asks who is using it.').waitFor();
    await page.locator('.sidebar-foot').getByText('Ali Khan · ali').waitFor();

    // Add a milker; the login ID hint shows the normalised form.
    const add = page.locator('section.card', { has: page.getByRole('heading', { name: 'Add someone' }) });
    await add.getByLabel('Name').fill('Bilal');
    await add.getByLabel('Job').selectOption({ label: 'Milker' });
    await add.getByLabel('Login ID').fill('+92 300-1234567');
    await add.getByText('They will sign in with: 03001234567').waitFor();
    const create = add.getByRole('button', { name: 'Create login' });
    await add.getByLabel('Password').fill('milk1');
    assert.equal(await create.isDisabled(), true, 'a password under 6 characters');
    await add.getByLabel('Password').fill('milk-123');
    await create.click();
    await add.getByText('Bilal can sign in now. Give them these details:').waitFor();
    const share = await add.getByRole('link', { name: 'Send on WhatsApp' }).getAttribute('href');
    assert.equal(
      decodeURIComponent(share.replace('https://wa.me/?text=', '')),
      'Velmora sign-in for Bilal\nOpen: Velmora on this computer\nLogin ID: 03001234567\nPassword: milk-123',
    );

    const bilal = page.locator('li.member', { hasText: 'Bilal' });
    await bilal.getByText('Login ID: 03001234567').waitFor();
    await bilal.getByText('Herd & animals: View · Milk: Record').waitFor();
    await page.getByText('2 users').waitFor();
    await screenshot(page, 'team-members');

    // A job change from the access editor.
    await bilal.getByRole('button', { name: 'Access' }).click();
    await bilal.getByLabel('Job').selectOption({ label: 'Worker' });
    await bilal.getByRole('button', { name: 'Save access' }).click();
    await bilal.locator('.tag', { hasText: 'Worker' }).waitFor();

    // A new password, shown once to hand over.
    await bilal.getByRole('button', { name: 'Set password' }).click();
    await bilal.getByLabel('New password for Bilal').fill('fresh-pass');
    await bilal.getByRole('button', { name: 'Save password' }).click();
    await bilal.getByText('New password saved for Bilal. Tell them: fresh-pass').waitFor();

    // Bilal signs in and sees no Team.
    await signOut(page);
    await signIn(page, '0300 1234567', 'fresh-pass');
    await page.locator('.sidebar-foot').getByText('Bilal · 03001234567').waitFor();
    assert.equal(await page.locator('.sidebar .nav-link', { hasText: 'Team' }).count(), 0);
    await page.evaluate(() => (location.hash = '#/team'));
    await page.getByText('Not for your login').waitFor();
    await page.getByText('You do not have access to this page. Ask the farm owner.').waitFor();

    // The owner removes Bilal; his login stops working.
    await signOut(page);
    await signIn(page, 'ali', 'owner-pass');
    await page.locator('.sidebar-foot').getByText('Ali Khan · ali').waitFor();
    await page.evaluate(() => (location.hash = '#/team'));
    await bilal.getByRole('button', { name: 'Remove' }).click();
    const confirm = page.getByRole('alertdialog', { name: 'Remove Bilal?' });
    await confirm.getByText('They leave the farm and their login stops working. Their past records stay.').waitFor();
    await confirm.getByRole('button', { name: 'Remove' }).click();
    await page.getByText('Bilal removed').waitFor();
    await page.getByText('1 user', { exact: true }).waitFor();
    await signOut(page);
    await signIn(page, '03001234567', 'fresh-pass');
    await page.getByText('Wrong login ID or password.').waitFor();
    assert.deepEqual(app.errors, []);
  } finally {
    await app.close();
  }
});

test('the idle lock signs the person out after the stored minutes', async () => {
  const app = await openApp({
    farm: { ...FARM, login: { name: 'Ali Khan', loginId: 'ali', password: 'owner-pass' } },
    stored: { 'velmora.desktop.lock-minutes': '2' },
  });
  const { page } = app;
  try {
    // The farm was made with a login, which signs the owner in on this run.
    await page.locator('.sidebar-foot').getByText('Ali Khan · ali').waitFor();
    await page.clock.install();
    await page.reload();
    await page.locator('.sidebar-foot').getByText('Ali Khan · ali').waitFor();
    await page.clock.runFor('01:59');
    assert.equal(await page.getByText('Who is using this computer?').count(), 0);
    await page.clock.runFor('00:02');
    await page.getByText('Locked after 2 minutes without use. Sign in again.').waitFor();
    await signIn(page, 'ali', 'owner-pass');
    await page.locator('.sidebar-foot').getByText('Ali Khan · ali').waitFor();
    assert.equal(await page.getByText('Locked after').count(), 0);
  } finally {
    await app.close();
  }
});
