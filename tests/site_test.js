// The site as a phone's browser keeps it: served by a host of the test's
// own on 127.0.0.1, in headless Chromium with a profile on disk. Chromium
// finds it installable; its service worker takes over the page; with the
// host gone and the network cut, a reload plays a whole game; and a second
// release served in its place replaces the first, whose cache is deleted.
//
// Usage: node site_test.js SITE_FOLDER
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, test } = require('node:test');
const puppeteer = require('puppeteer-core');
const { serve } = require('./site_server');

const [siteFolder] = process.argv.slice(2);
const WAIT_MS = 10000;
const MENU = ['1. Computer VS Player.', '2. Player VS Player.', 'Select Game Mode.'];
const PROMPT = 'Select Your Position (1 - 9):';
// A file that the site has not, which the tests ask for on purpose.
const MISSING = 'no-such-file';

let browser;
let profile;
let tab;
let host;
const errors = [];
before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-site-test-'));
  browser = await puppeteer.launch({
    browser: 'chrome',
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run'],
  });
  host = await serve(siteFolder);
  tab = await browser.newPage();
  tab.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  tab.on('console', (message) => {
    if (message.type() === 'error' && !message.location().url?.endsWith(`/${MISSING}`)) {
      errors.push(`console: ${message.text()}`);
    }
  });
});
after(async () => {
  await browser?.close();
  await host?.close();
  fs.rmSync(profile, { recursive: true, force: true });
  assert.deepEqual(errors, [], 'the page had errors');
});

// Resolves once check, run in the page, returns true; fails naming what.
async function waitInPage(check, what, ...args) {
  try {
    await tab.waitForFunction(check, { timeout: WAIT_MS, polling: 100 }, ...args);
  } catch {
    assert.fail(`${what}: not so within ${WAIT_MS} ms`);
  }
}

// Resolves once the terminal's last lines are those given.
function waitForLastLines(lines) {
  return waitInPage((expected) => {
    const rows = [...document.querySelectorAll('.xterm-rows > div')]
      .map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd());
    while (rows.length > 0 && rows[rows.length - 1] === '') {
      rows.pop();
    }
    return rows.slice(-expected.length).join('\n') === expected.join('\n');
  }, `the screen ending ${JSON.stringify(lines)}`, lines);
}

// Types text and presses Enter.
async function enter(text) {
  await tab.keyboard.type(text);
  await tab.keyboard.press('Enter');
}

// Resolves to the names of the page's caches.
function cacheNames() {
  return tab.evaluate(() => caches.keys());
}

// Resolves to the status of the host's answer to a request for path, or
// to "failed" when none came.
function statusOf(file) {
  return tab.evaluate((name) => fetch(name).then((response) => response.status, () => 'failed'), file);
}

test('Chromium finds the site installable', async () => {
  await tab.goto(host.url);
  await waitForLastLines(MENU);
  // Chromium reads the manifest and the icons after the page: it is asked
  // again until it finds nothing wrong, or the time is up.
  const session = await tab.createCDPSession();
  const deadline = Date.now() + WAIT_MS;
  let found = (await session.send('Page.getInstallabilityErrors')).installabilityErrors;
  while (found.length > 0 && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 200));
    found = (await session.send('Page.getInstallabilityErrors')).installabilityErrors;
  }
  assert.deepEqual(found, []);
});

test('the service worker takes over the page and caches the release', async () => {
  await waitInPage(() => navigator.serviceWorker.controller !== null, 'a service worker in control');
  const { name } = JSON.parse(fs.readFileSync(path.join(siteFolder, 'manifest.webmanifest'), 'utf8'));
  assert.match((await cacheNames()).join(' '), new RegExp(`^${name}-[0-9.]+$`));
  assert.equal(await statusOf(MISSING), 404, 'a file the site has not is the host\'s 404');
});

test('a visit after the first asks the host for nothing but the service worker', async () => {
  host.asked.length = 0;
  await tab.reload();
  await waitForLastLines(MENU);
  assert.deepEqual(host.asked.filter((asked) => asked !== '/service-worker.js'), []);
});

test('with the host gone and the network cut, a reload plays a whole game', async () => {
  await host.close();
  await tab.setOfflineMode(true);
  await tab.reload();
  await waitForLastLines(MENU);
  await enter('2');
  await waitForLastLines(['Enter X Player Name:']);
  await enter('Ann');
  await waitForLastLines(['Enter O Player Name;']);
  await enter('Bob');
  for (const [number, move] of [...'14253'].entries()) {
    await waitForLastLines([number % 2 ? "Bob's Turn." : "Ann's Turn.", PROMPT]);
    await enter(move);
  }
  await waitForLastLines(['AnnWon The Game.', 'Press Enter to play again.']);
  assert.equal(await statusOf(MISSING), 'failed', 'no cached file stands in for one the site has not');
});

test('a second release served in its place replaces the first and its cache', async () => {
  const before = await cacheNames();
  const next = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-next-release-'));
  try {
    fs.cpSync(siteFolder, next, { recursive: true });
    const worker = path.join(next, 'service-worker.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/^const CACHE = "(.*)";$/m,
      (line, name) => `const CACHE = "${name}.1";`));
    host = await serve(next, Number(new URL(tab.url()).port));
    await tab.setOfflineMode(false);
    await tab.reload();
    await waitInPage((old) => caches.keys().then((names) => names.length === 1 && names[0] === `${old}.1`),
      'the second release\'s cache alone', before[0]);
    await waitForLastLines(MENU);
  } finally {
    fs.rmSync(next, { recursive: true, force: true });
  }
});

test('a site whose service worker cannot install plays online, and the console warns of it alone', async () => {
  const broken = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-no-worker-'));
  const context = await browser.createBrowserContext();
  const brokenHost = await serve(broken);
  try {
    fs.cpSync(siteFolder, broken, { recursive: true });
    // A file that the worker caches, and the page does not ask for.
    fs.rmSync(path.join(broken, 'apple-touch-icon.png'));
    const page = await context.newPage();
    const messages = [];
    page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => messages.push(`uncaught: ${error.message}`));
    await page.goto(brokenHost.url);
    await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent.includes('Select Game Mode.'),
      { timeout: WAIT_MS });
    await page.keyboard.type('2\n');
    await page.waitForFunction(() => document.querySelector('.xterm-rows')?.textContent.includes('Enter X Player'),
      { timeout: WAIT_MS });
    for (const deadline = Date.now() + WAIT_MS; messages.length === 0 && Date.now() < deadline;) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.deepEqual(messages, ['warn: tictactoe will not play offline: its service worker could not install']);
  } finally {
    await context.close();
    await brokenHost.close();
    fs.rmSync(broken, { recursive: true, force: true });
  }
});
