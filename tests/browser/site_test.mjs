// The site as a phone's browser keeps it: served by a host of the test's
// own on 127.0.0.1, in headless Chromium with a profile on disk. Chromium
// finds it installable; its service worker takes over the page; with the
// host gone and the network cut, a reload plays one whole game after
// another, each game's worker gone once the next game's screen is shown;
// and a second release served in its place replaces the first, whose cache
// is deleted. Copies of the site, changed or served otherwise, each in a
// fresh tab: sites that play online only, sites whose game cannot start or
// whose page's module was changed, a host that serves the WebAssembly with
// no type, and one that holds the game's worker's script back, where the
// menu painted by the page takes keys and taps before the game has drawn
// and in the frame where it first draws; and a host that holds two
// releases' files, the next uploaded over the last, where each release's
// page plays with its own files.
//
// Usage: node site_test.mjs SITE_FOLDER GAME_SCRIPT GAME_WASM NAME VERSION DESCRIPTION FILE...
// (the game's script and WebAssembly that web/build/make_page.js made the
// site's page from, then the arguments with which web/build/make_site.js
// made the rest)
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { TEXTS as DIALOGUE } from '../../web/page/game_screen.js';
import {
  ANN_WINS, POLICY_REFUSED, WAIT_MS, enter, launch, poll, reportRefusals, screen, startTwoPlayers, waitForLast,
  waitForScreen, waitForLogged, waitForText,
} from './browsers.mjs';
import { contentNamed, serve } from './site_server.mjs';

const [siteFolder, gameScript, gameWasm, ...siteArguments] = process.argv.slice(2);
// The site's files named by their contents.
const WASM = contentNamed(siteFolder, 'tictactoe', '.wasm');
const WORKER = contentNamed(siteFolder, 'game-worker', '.js');
const PAGE_MODULE = contentNamed(siteFolder, 'page', '.js');
const TERMINAL = contentNamed(siteFolder, 'emulated-screen', '.js');
// A file that the site has not, which the tests ask for on purpose.
const MISSING = 'no-such-file';

let browser;
let profile;
let tab;
let host;
const errors = [];
const warnings = [];
before(async () => {
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-site-test-'));
  browser = await launch('chrome', { userDataDir: profile });
  host = await serve(siteFolder);
  tab = await browser.newPage();
  await reportRefusals(tab);
  tab.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  tab.on('console', (message) => {
    if (message.type() === 'error' && !message.location().url?.endsWith(`/${MISSING}`)) {
      errors.push(`console: ${message.text()}`);
    }
    if (message.type() === 'warn') {
      warnings.push(message.text());
    }
  });
});
after(async () => {
  await browser?.close();
  await host?.close();
  fs.rmSync(profile, { recursive: true, force: true });
  assert.deepEqual(errors, [], 'the page had errors');
});

// Resolves once check, run in page, returns true; fails naming what.
async function waitInTab(page, check, what, ...args) {
  try {
    await page.waitForFunction(check, { timeout: WAIT_MS, polling: 100 }, ...args);
  } catch {
    assert.fail(`${what}: not so within ${WAIT_MS} ms`);
  }
}

// The same in the test's tab.
function waitInPage(check, what, ...args) {
  return waitInTab(tab, check, what, ...args);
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
  const found = await poll(async () => (await session.send('Page.getInstallabilityErrors')).installabilityErrors,
    (errors) => errors.length === 0, { interval: 200 });
  assert.deepEqual(found, []);
});

test('the service worker takes over the page and caches the release', async () => {
  await waitInPage(() => navigator.serviceWorker.controller !== null, 'a service worker in control');
  const { name } = JSON.parse(fs.readFileSync(path.join(siteFolder, 'manifest.webmanifest'), 'utf8'));
  assert.match((await cacheNames()).join(' '), new RegExp(`^${name}-[0-9.]+-[0-9a-f]{16}$`));
  assert.equal(await statusOf(MISSING), 404, 'a file the site has not is the host\'s 404');
  assert.deepEqual(warnings, [], 'the first visit warned');
});

test('a visit after the first asks the host for nothing but the service worker', async () => {
  host.asked.length = 0;
  await tab.reload();
  await waitForLast(tab, DIALOGUE.menu);
  assert.deepEqual(host.asked.filter((asked) => asked !== '/service-worker.js'), []);
});

// Plays the two-player game that Ann wins in page, from its menu to its
// end.
async function playAnnWins(page) {
  await startTwoPlayers(page);
  for (const { move, turn } of ANN_WINS) {
    await waitForLast(page, [turn, DIALOGUE.prompt]);
    await enter(page, move);
  }
  await waitForLast(page, ['AnnWon The Game.', DIALOGUE.again]);
}

test('with the host gone and the network cut, a reload plays one game after another, each one\'s worker gone once ' +
  'the next game\'s screen is shown',
  async () => {
    await host.close();
    await tab.setOfflineMode(true);
    await tab.reload();
    for (const game of [1, 2, 3]) {
      await playAnnWins(tab);
      // The next game's worker has started, while the end is shown by
      // the last one's, which stops at Enter.
      const ending = await poll(() => tab.workers().length, (count) => count === 2);
      assert.equal(ending, 2, `the workers running at the end of game ${game}`);
      await tab.keyboard.press('Enter');
      await waitForScreen(tab, DIALOGUE.menu);
      const next = await poll(() => tab.workers().length, (count) => count === 1);
      assert.equal(next, 1, `the workers running at the start of game ${game + 1}`);
    }
    await waitForScreen(tab, DIALOGUE.menu);
    assert.equal(await statusOf(MISSING), 'failed', 'no cached file stands in for one the site has not');
    // A shared link's address, with a query of its own, opens the site.
    await tab.goto(new URL('?ref=shared', tab.url()).href);
    await waitForScreen(tab, DIALOGUE.menu);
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
      execFileSync(process.execPath, [path.join(import.meta.dirname, '../../web/build/make_site.js'), folder, ...siteArguments]);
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

// Serves a copy of the site changed by change(folder), by a host with the
// options of serve() given as served, and opens it in a tab of a fresh
// browser context, which shares nothing with the others, after
// prepare(tab), waiting for the event until (load, unless told);
// resolves once play(tab, messages) has, with the messages
// of the tab's console and its uncaught errors as they come. Then closes
// the tab and the host.
async function onCopy({ change = () => {}, served = {}, prepare = async () => {}, until = 'load' }, play) {
  const copy = await servedCopy(change, served);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const messages = [];
    page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => messages.push(`uncaught: ${error.message}`));
    await reportRefusals(page);
    await prepare(page);
    await page.goto(copy.url, { waitUntil: until });
    await play(page, messages);
    assert.deepEqual(messages.filter((message) => message.includes(POLICY_REFUSED)), [], 'the page\'s policy refused');
  } finally {
    await context.close();
    await copy.close();
  }
}

// Sites that play online alone, with the console's warning: one whose
// worker cannot install, as a file it caches is missing, and one in a
// browser with no service workers.
const ONLINE_ONLY = 'warn: tictactoe will not play offline: its service worker could not install';
const ONLINE_SITES = [
  ['a file that the worker caches, and the page does not ask for, missing',
    (folder) => fs.rmSync(path.join(folder, 'apple-touch-icon.png')), async () => {}, ONLINE_ONLY],
  ['a file named by its contents whose bytes are not those that its name names',
    (folder) => fs.appendFileSync(path.join(folder, WORKER), '\n'), async () => {}, ONLINE_ONLY],
  ['a browser with no service workers', () => {},
    (page) => page.evaluateOnNewDocument(() => delete Navigator.prototype.serviceWorker),
    `${ONLINE_ONLY} (this browser or host has no service workers)`],
];

for (const [what, change, prepare, warning] of ONLINE_SITES) {
  test(`the site plays online, and the console warns of that alone: ${what}`, () => onCopy({ change, prepare },
    async (page, messages) => {
      await waitForLast(page, DIALOGUE.menu);
      await enter(page, '2');
      await waitForLast(page, DIALOGUE.xName);
      await poll(() => messages.length, (count) => count > 0, { interval: 100 });
      assert.deepEqual(messages, [warning]);
    }));
}

// Sites whose game cannot start, each with the line that the page shows.
const BROKEN_SITES = [
  ['its WebAssembly missing', { change: (folder) => fs.rmSync(path.join(folder, WASM)) },
    'The game could not start: its WebAssembly could not be loaded (404). Reload to try again.'],
  ['its WebAssembly an error page',
    { change: (folder) => fs.writeFileSync(path.join(folder, WASM), '<h1>Not found</h1>') },
    'The game could not start: its WebAssembly could not be compiled. Reload to try again.'],
  ['a host that gives no answer for its WebAssembly', { served: { unanswered: [WASM] } },
    'The game could not start: its WebAssembly could not be loaded (no answer from the host). Reload to try again.'],
  ['its worker\'s terminal\'s script missing', { change: (folder) => fs.rmSync(path.join(folder, TERMINAL)) },
    'The game could not start: its terminal\'s script could not be loaded. Reload to try again.'],
];

for (const [what, copy, line] of BROKEN_SITES) {
  test(`a site with ${what} says so on the page and in its log`, () => onCopy(copy, async (page) => {
    await waitForText(page, line);
    await waitForLogged(page, line);
  }));
}

test('a site whose page\'s module changed after the build refuses it, and says so on the page and in its log',
  () => onCopy({ change: (folder) => fs.appendFileSync(path.join(folder, PAGE_MODULE), '\n') }, async (page) => {
    const line = 'The game could not start: its page\'s script could not be loaded. Reload to try again.';
    await waitForText(page, line);
    await waitForLogged(page, line);
    assert.equal(await page.$('#screen .cursor'), null, 'the changed module ran');
  }));

test('a host that serves the WebAssembly as bytes of no type: the site still plays',
  () => onCopy({ served: { types: { '.wasm': 'application/octet-stream' } } }, async (page, messages) => {
    await startTwoPlayers(page);
    await waitForLast(page, [ANN_WINS[0].turn, DIALOGUE.prompt]);
    assert.deepEqual(messages.filter((message) => !message.startsWith('warn:')), []);
  }));

// A copy of the site whose host holds the game's worker's script back for
// a second, opened as soon as its page has been read.
const WORKER_HELD = { served: { held: { [WORKER]: 1000 } }, until: 'domcontentloaded' };

// Resolves to the lines of the first screen painted in the page, once it
// is there; fails if the game has drawn by then, its cursor shown.
async function paintedLines(page) {
  await page.waitForSelector('#screen', { timeout: WAIT_MS });
  const lines = await page.$$eval('#screen > div', (rows) => rows.map((row) => row.textContent.trimEnd()));
  assert.equal(await page.$('#screen .cursor'), null, 'the game had drawn before the test could type');
  return lines.filter((line) => line !== '');
}

// Resolves to the lines that the page's log holds.
function logged(page) {
  return page.$$eval('#log p', (lines) => lines.map((line) => line.textContent));
}

test('a host that holds the game\'s worker back: the menu is painted at once, and what is typed before the game ' +
  'has drawn is the game\'s first', () => onCopy(WORKER_HELD, async (page) => {
  assert.deepEqual(await paintedLines(page), DIALOGUE.menu);
  await enter(page, '2');
  await page.keyboard.type('Ann');
  await waitForScreen(page, [...DIALOGUE.menu, '2', `${DIALOGUE.xName}Ann`]);
  await page.keyboard.press('Enter');
  await waitForLast(page, DIALOGUE.oName);
  await enter(page, 'Bob');
  await waitForLast(page, [ANN_WINS[0].turn, DIALOGUE.prompt]);
  assert.deepEqual((await logged(page)).slice(0, 5), [...DIALOGUE.menu, DIALOGUE.xName, DIALOGUE.oName]);
}));

// Clicks, in the page, at the middle of the row given of the screen's
// rows, 30 pixels from its left, as a tap there would: at once, in the
// page's first frame (run before the page's scripts, it waits for the
// rows), or in the frame where the game first draws its screen (its
// cursor shown).
function clickRow(row, when) {
  const click = () => {
    const { left, top, height } = document.querySelector('#screen > div').getBoundingClientRect();
    const at = { clientX: left + 30, clientY: top + (row + 0.5) * height };
    document.querySelector('#screen').dispatchEvent(new MouseEvent('click', { ...at, detail: 1, bubbles: true }));
  };
  if (when === 'now') {
    click();
  } else if (when === 'first frame') {
    document.addEventListener('DOMContentLoaded', () => requestAnimationFrame(click));
  } else {
    const observer = new MutationObserver(() => {
      if (document.querySelector('#screen .cursor') !== null) {
        observer.disconnect();
        click();
      }
    });
    observer.observe(document.getElementById('screen'), { childList: true, subtree: true });
  }
}

// Taps on the painted menu before the game has drawn: in the page's first
// frame, before its play has begun, or later; or in the frame where the
// game first draws. Each with the rows that it falls on, what is typed
// after it, and the screen then. A tap on the menu's first or second line
// chooses its mode, and one off its lines types nothing, as the menu then
// takes the 2 typed; a second tap on the menu's line, after the first has
// answered it and too late to be a double tap, types nothing more.
const TWO_PLAYERS = [...DIALOGUE.menu, '2', DIALOGUE.xName];
const EARLY_TAPS = [
  { when: 'first frame', rows: [1], typed: '', shown: TWO_PLAYERS },
  { when: 'now', rows: [1], typed: '', shown: TWO_PLAYERS },
  { when: 'now', rows: [0], typed: '', shown: [...DIALOGUE.menu, '1', DIALOGUE.name] },
  { when: 'now', rows: [4], typed: '2', shown: TWO_PLAYERS },
  { when: 'now', rows: [1, 1], typed: '', shown: TWO_PLAYERS },
  { when: 'first drawing', rows: [1], typed: '', shown: TWO_PLAYERS },
];
// What each time of a tap is called.
const TAP_TIMES = { 'first frame': 'in the page\'s first frame', now: 'before the game has drawn',
  'first drawing': 'in the frame where the game first draws' };

for (const { when, rows, typed, shown } of EARLY_TAPS) {
  const prepare = when === 'first frame' ? (page) => page.evaluateOnNewDocument(clickRow, rows[0], when) : undefined;
  test(`a host that holds the game's worker back: taps ${TAP_TIMES[when]} on rows ${rows.join(' and ')}, then ${
    JSON.stringify(typed)} typed`, () => onCopy({ ...WORKER_HELD, prepare }, async (page) => {
    await paintedLines(page);
    for (const [number, row] of (when === 'first frame' ? [] : rows).entries()) {
      if (number > 0) {
        // Not the second tap of a double tap, which answers nothing.
        await new Promise((resolve) => setTimeout(resolve, 450));
      }
      await page.evaluate(clickRow, row, when);
    }
    if (typed !== '') {
      await enter(page, typed);
    }
    await waitForScreen(page, shown);
    // Nothing more comes: no tap typed twice.
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await screen(page), shown);
  }));
}

// Makes in folder a next release of the site, from a copy of web/ whose
// page and game's worker name the game's reads otherwise ("wants" for
// "read"), as a release that changes the worker's messages does: its page
// cannot play with the last release's worker, nor the last's page with
// its.
function makeNextRelease(folder) {
  const sources = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-next-release-'));
  try {
    fs.cpSync(path.join(import.meta.dirname, '../../web'), path.join(sources, 'web'), { recursive: true });
    fs.symlinkSync(path.join(import.meta.dirname, '../../node_modules'), path.join(sources, 'node_modules'));
    for (const [file, from, to] of [['game_worker/messages.js', 'read: [\'size\']', 'wants: [\'size\']'],
      ['game_worker/main.js', 'tell(\'read\'', 'tell(\'wants\''],
      ['page/game_in_worker.js', 'read: ({ size })', 'wants: ({ size })']]) {
      const source = path.join(sources, 'web', file);
      const text = fs.readFileSync(source, 'utf8');
      assert.ok(text.includes(from), `${file} has no ${from} to change`);
      fs.writeFileSync(source, text.replace(from, to));
    }
    fs.mkdirSync(folder);
    execFileSync(process.execPath, [path.join(sources, 'web/build/make_page.js'), path.join(sources, 'web/page.html'),
      gameScript, gameWasm, path.join(folder, 'index.html'), '--site']);
    execFileSync(process.execPath, [path.join(sources, 'web/build/make_site.js'), folder, ...siteArguments]);
  } finally {
    fs.rmSync(sources, { recursive: true, force: true });
  }
}

test('a host that holds the next release uploaded over this one: each release\'s page plays with its own files',
  async () => {
    const next = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-next-site-'));
    try {
      makeNextRelease(path.join(next, 'site'));
      const nextWorker = contentNamed(path.join(next, 'site'), 'game-worker', '.js');
      assert.notEqual(nextWorker, WORKER, 'the next release\'s worker has this one\'s name');
      // This release's page, as a cache that still holds it has it, beside
      // the next release's files, uploaded over this one's.
      const mixed = await servedCopy((folder) => {
        fs.copyFileSync(path.join(folder, 'index.html'), path.join(folder, 'last.html'));
        fs.cpSync(path.join(next, 'site'), folder, { recursive: true });
      });
      try {
        for (const [page, worker, other] of [['last.html', WORKER, nextWorker], ['', nextWorker, WORKER]]) {
          const context = await browser.createBrowserContext();
          try {
            const opened = await context.newPage();
            await opened.goto(`${mixed.url}${page}`);
            await playAnnWins(opened);
            // The ended game's worker, which shows its end, and the next
            // game's, started at the end of this one.
            const running = () => opened.workers().map((each) => path.basename(new URL(each.url()).pathname));
            const started = await poll(running, (names) => names.length === 2);
            assert.deepEqual(started, [worker, worker], `the workers of the page ${page || 'index.html'}, not ${other}`);
          } finally {
            await context.close();
          }
        }
      } finally {
        await mixed.close();
      }
    } finally {
      fs.rmSync(next, { recursive: true, force: true });
    }
  });
