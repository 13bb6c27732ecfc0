// The site as a phone's browser keeps it: served by a host of the test's
// own on 127.0.0.1, in headless Chromium with a profile on disk. Chromium
// finds it installable; its service worker takes over the page; with the
// host gone and the network cut, a reload plays a whole game; and a second
// release served in its place replaces the first, whose cache is deleted.
//
// Usage: node site_test.js SITE_FOLDER NAME VERSION DESCRIPTION FILE...
// (after the folder, the arguments with which web/make_site.js made it)
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { after, before, test } = require('node:test');
const {
  ANN_WINS, DIALOGUE, WAIT_MS, enter, launch, startTwoPlayers, waitForLast, waitForText,
} = require('./browsers');
const { serve } = require('./site_server');

const [siteFolder, ...siteArguments] = process.argv.slice(2);
// A file that the site has not, which the tests ask for on purpose.
const MISSING = 'no-such-file';

let browser;
let profile;
let tab;
let host;
const errors = [];
before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-site-test-'));
  browser = await launch('chrome', { userDataDir: profile });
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
  await waitForLast(tab, DIALOGUE.menu);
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
  assert.match((await cacheNames()).join(' '), new RegExp(`^${name}-[0-9.]+-[0-9a-f]{16}$`));
  assert.equal(await statusOf(MISSING), 404, 'a file the site has not is the host\'s 404');
});

test('a visit after the first asks the host for nothing but the service worker', async () => {
  host.asked.length = 0;
  await tab.reload();
  await waitForLast(tab, DIALOGUE.menu);
  assert.deepEqual(host.asked.filter((asked) => asked !== '/service-worker.js'), []);
});

test('with the host gone and the network cut, a reload plays a whole game', async () => {
  await host.close();
  await tab.setOfflineMode(true);
  await tab.reload();
  await startTwoPlayers(tab);
  for (const { move, turn } of ANN_WINS) {
    await waitForLast(tab, [turn, DIALOGUE.prompt]);
    await enter(tab, move);
  }
  await waitForLast(tab, ['AnnWon The Game.', DIALOGUE.again]);
  assert.equal(await statusOf(MISSING), 'failed', 'no cached file stands in for one the site has not');
});

// Resolves to a copy of the site, changed by change(folder), served by a
// host of its own with the options of serve(), whose close() deletes the
// copy too.
async function servedCopy(change, options = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-site-copy-'));
  fs.cpSync(siteFolder, folder, { recursive: true });
  change(folder);
  const copy = await serve(folder, options);
  return {
    ...copy,
    close: async () => {
      await copy.close();
      fs.rmSync(folder, { recursive: true, force: true });
    },
  };
}

test('a site rebuilt from a page changed by one byte, at the same version, replaces the first and its cache',
  async () => {
    const [first] = await cacheNames();
    const worker = (folder) => fs.readFileSync(path.join(folder, 'service-worker.js'), 'utf8');
    host = await servedCopy((folder) => {
      const page = path.join(folder, 'index.html');
      fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace('<title>tictactoe<', '<title>tictactoE<'));
      execFileSync(process.execPath, [path.join(__dirname, '../web/make_site.js'), folder, ...siteArguments]);
      assert.notEqual(worker(folder), worker(siteFolder), 'the rebuilt site has the same worker');
    }, { port: Number(new URL(tab.url()).port) });
    await tab.setOfflineMode(false);
    await tab.reload();
    await waitInPage((old) => caches.keys().then((names) => names.length === 1 && names[0] !== old),
      'the rebuilt site\'s cache alone', first);
    await tab.reload();
    await waitForLast(tab, DIALOGUE.menu);
    assert.equal(await tab.title(), 'tictactoE', 'the page is still the first site\'s');
  });

// Opens the copy of the site served by host in a tab of a fresh browser
// context, which shares nothing with the others, after prepare(tab);
// resolves to the tab and the messages of its console and its uncaught
// errors, as they come.
async function openFresh(host, prepare = async () => {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`uncaught: ${error.message}`));
  await prepare(page);
  await page.goto(host.url);
  return { page, messages, close: () => context.close() };
}

// Resolves once messages holds something, or the time is up.
async function someMessage(messages) {
  for (const deadline = Date.now() + WAIT_MS; messages.length === 0 && Date.now() < deadline;) {
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Sites that play online alone, with the console's warning: one whose
// worker cannot install, as a file it caches is missing, and one in a
// browser with no service workers.
const ONLINE_ONLY = 'warn: tictactoe will not play offline: its service worker could not install';
const ONLINE_SITES = [
  ['a file that the worker caches, and the page does not ask for, missing',
    (folder) => fs.rmSync(path.join(folder, 'apple-touch-icon.png')), async () => {}, ONLINE_ONLY],
  ['a browser with no service workers', () => {},
    (page) => page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker),
    `${ONLINE_ONLY} (this browser or host has no service workers)`],
];

for (const [what, change, prepare, warning] of ONLINE_SITES) {
  test(`the site plays online, and the console warns of that alone: ${what}`, async () => {
    const copy = await servedCopy(change);
    const { page, messages, close } = await openFresh(copy, prepare);
    try {
      await waitForLast(page, DIALOGUE.menu);
      await enter(page, '2');
      await waitForLast(page, DIALOGUE.xName);
      await someMessage(messages);
      assert.deepEqual(messages, [warning]);
    } finally {
      await close();
      await copy.close();
    }
  });
}

// Sites whose game cannot start, each with the line that the page shows.
const WASM = 'tictactoe.wasm';
const BROKEN_SITES = [
  ['its WebAssembly missing', (folder) => fs.rmSync(path.join(folder, WASM)),
    'The game could not start: its WebAssembly could not be loaded (404). Reload to try again.'],
  ['its WebAssembly an error page', (folder) => fs.writeFileSync(path.join(folder, WASM), '<h1>Not found</h1>'),
    'The game could not start: its WebAssembly could not be compiled. Reload to try again.'],
];

for (const [what, change, line] of BROKEN_SITES) {
  test(`a site with ${what} says so on the page`, async () => {
    const copy = await servedCopy(change);
    const { page, close } = await openFresh(copy);
    try {
      await waitForText(page, line);
    } finally {
      await close();
      await copy.close();
    }
  });
}

test('a host that serves the WebAssembly as bytes of no type: the site still plays', async () => {
  const copy = await servedCopy(() => {}, { types: { '.wasm': 'application/octet-stream' } });
  const { page, messages, close } = await openFresh(copy);
  try {
    await startTwoPlayers(page);
    await waitForLast(page, [ANN_WINS[0].turn, DIALOGUE.prompt]);
    assert.deepEqual(messages.filter((message) => !message.startsWith('warn:')), []);
  } finally {
    await close();
    await copy.close();
  }
});
