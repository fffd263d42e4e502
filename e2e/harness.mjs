// Starts the real `velmora serve` on a fresh data folder and drives Debian's
// chromium through playwright-core. No browser is ever downloaded.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const VELMORA_BIN = process.env.VELMORA_BIN || resolve(here, '../build/host/velmora');
export const CHROMIUM = process.env.CHROMIUM_BIN || '/usr/bin/chromium';
export const ARTIFACTS = join(here, 'artifacts');

const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// The server prints exactly one line when it listens:
// http://127.0.0.1:PORT/?token=TOKEN
// `env` adds to the server's environment (e.g. XDG_DOCUMENTS_DIR for backups).
export async function startServer({ dataDir = mkdtempSync(join(tmpdir(), 'velmora-e2e-data-')), env = {} } = {}) {
  const child = spawn(VELMORA_BIN, ['serve', '--port', '0', '--data', dataDir], {
    stdio: ['ignore', 'pipe', 'pipe'],
    env: { ...process.env, ...env },
  });
  let stderr = '';
  child.stderr.on('data', (b) => {
    stderr += b;
  });
  const line = await new Promise((ok, fail) => {
    const lines = createInterface({ input: child.stdout });
    lines.once('line', ok);
    child.once('error', fail);
    child.once('exit', (code) => fail(new Error(`velmora serve ended (${code}) before listening: ${stderr}`)));
  });
  const url = new URL(line.trim());
  const token = url.searchParams.get('token');
  if (url.hostname !== '127.0.0.1' || !token) throw new Error(`unexpected first line from velmora serve: ${line}`);
  const exited = new Promise((ok) => child.once('exit', ok));
  return {
    url: url.href,
    origin: url.origin,
    token,
    dataDir,
    // Calls the API the way a script outside the page does.
    async api(method, path, body) {
      const res = await fetch(url.origin + path, {
        method,
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      return { status: res.status, body: await res.json() };
    },
    // Stops the server; the exit code tells whether it stopped cleanly.
    async stop({ keepData = false, signal = 'SIGTERM' } = {}) {
      if (child.exitCode === null && child.signalCode === null) child.kill(signal);
      const code = await exited;
      if (!keepData) rmSync(dataDir, { recursive: true, force: true });
      return code;
    },
  };
}

export async function startBrowser({ timezoneId = 'Asia/Karachi', viewport = { width: 1100, height: 760 } } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'velmora-e2e-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: CHROMIUM_ARGS,
    timezoneId,
    viewport,
    locale: 'en-GB',
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A server and a browser for one test file; `stored` puts values in the
// page's local storage before its script runs.
export async function openApp({ farm, stored, path = '', env, dataDir, ...browserOptions } = {}) {
  const server = await startServer({ env, ...(dataDir ? { dataDir } : {}) });
  const browser = await startBrowser(browserOptions);
  try {
    if (farm) {
      const made = await server.api('POST', '/api/app/farm', farm);
      if (made.status !== 200) throw new Error(`could not create the farm: ${JSON.stringify(made.body)}`);
    }
    const page = browser.context.pages()[0] ?? (await browser.context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(e));
    if (stored) {
      // Only before the first load: a later reload must see what the page itself stored.
      await page.addInitScript((values) => {
        if (sessionStorage.getItem('e2e-seeded')) return;
        sessionStorage.setItem('e2e-seeded', '1');
        for (const [k, v] of Object.entries(values)) localStorage.setItem(k, v);
      }, stored);
    }
    const target = new URL(server.url);
    target.hash = path;
    await page.goto(target.href);
    return {
      server,
      browser,
      page,
      errors,
      async close() {
        await browser.close();
        await server.stop();
      },
    };
  } catch (e) {
    await browser.close();
    await server.stop();
    throw e;
  }
}

export async function screenshot(page, name) {
  mkdirSync(ARTIFACTS, { recursive: true });
  await page.screenshot({ path: join(ARTIFACTS, `${name}.png`), fullPage: true });
}
