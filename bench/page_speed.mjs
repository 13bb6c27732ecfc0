// Measures how long the one-file page, or the site served on 127.0.0.1,
// takes in headless Chromium from opening to its menu, against two
// yardsticks: the page's own floor, the same page with its scripts made
// inert, which shows what its HTML paints and runs nothing; and a bare
// terminal, a page with the page's layout and CSS, xterm.js and its fit
// addon, and a script that only opens the terminal and writes the menu,
// with no game and no worker. Each is the median of RUNS openings of each,
// in turn, with the CPU slowed down SLOWDOWN times (4: a phone's speed).
// Three times of the page's: the menu first painted (its first contentful
// paint, where the page paints the menu from its HTML), against the floor's
// first paint; the screen first drawn by the game's worker (its cursor
// shown) and the game reading at its menu (the first read its worker asks
// for), each against the bare terminal's time to the menu in its rows. For
// the site, the yardsticks are served on 127.0.0.1 too, and the site is
// opened once first, untimed, so that its service worker has it, as at a
// player's later visits. Prints the times and their ratios, each of which
// must be at most its gate (FIRST, DRAWN and READ: 1.1, 1.0 and 0.8 unless
// told); exits 1 otherwise.
//
// Usage: node bench/page_speed.mjs [--cpu-slowdown SLOWDOWN] [--runs RUNS]
//          [--at-most FIRST,DRAWN,READ] PAGE|SITE_FOLDER
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { launch, median } from '../tests/browser/browsers.mjs';
import { serve } from '../tests/browser/site_server.mjs';
import { barePage } from '../web/build/make_page.js';

const ROOT = path.resolve(import.meta.dirname, '..');

// Makes the bare terminal's page in folder; resolves to its path.
async function makeBarePage(folder) {
  const bare = path.join(folder, 'bare.html');
  fs.writeFileSync(bare, await barePage(path.join(ROOT, 'web/page.html'), path.join(import.meta.dirname, 'bare_terminal.mjs')));
  return bare;
}

// Makes the page's floor in folder from the page at file: the page with
// every script element made inert (of the type text/plain), so that the
// browser reads all that the page carries and runs nothing. Resolves to
// its path.
function makeFloor(folder, file) {
  const floor = path.join(folder, 'floor.html');
  fs.writeFileSync(floor, fs.readFileSync(file, 'utf8').replace(/<script\b[^>]*>/g, '<script type="text/plain">'));
  return floor;
}

// Runs in the page before its own scripts: notes in window.times when the
// menu is first painted from the page's HTML (its first contentful paint,
// where the page's screen holds the menu's last line), when a screen's rows
// hold the menu's last line: the terminal's (rows), or the page's with the
// game's cursor drawn (drawn); and when a worker of the page's first asks
// for a read.
function watchTheMenu() {
  const LAST = 'Select Game Mode.';
  window.times = {};
  const observer = new MutationObserver(() => {
    const rows = document.querySelectorAll('.xterm-rows > div');
    if ([...rows].some((row) => row.textContent.includes(LAST))) {
      window.times.rows = performance.now();
    }
    if (document.querySelector('#screen .cursor') !== null) {
      window.times.drawn = performance.now();
    }
    if (window.times.rows !== undefined || window.times.drawn !== undefined) {
      observer.disconnect();
    }
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });
  new PerformanceObserver((list, paints) => {
    const painted = list.getEntriesByName('first-contentful-paint')[0];
    if (painted !== undefined) {
      // A page that paints no menu first is as slow as can be.
      window.times.painted = document.getElementById('screen')?.textContent.includes(LAST) ? painted.startTime
        : Infinity;
      paints.disconnect();
    }
  }).observe({ type: 'paint', buffered: true });
  const PageWorker = window.Worker;
  window.Worker = class extends PageWorker {
    constructor(...parts) {
      super(...parts);
      this.addEventListener('message', ({ data }) => {
        if (data?.kind === 'read' && window.times.read === undefined) {
          window.times.read = performance.now();
        }
      });
    }
  };
}

// Opens url in a new tab with the CPU slowed down slowdown times and
// resolves to the milliseconds from the start of its navigation to what
// its kind waits for: for the game ('game'), the menu first painted
// (first), drawn by the game's worker (drawn) and read at by the game
// (read); for the floor ('floor'), the menu first painted; for the bare
// terminal ('bare'), the menu in its rows (rows).
async function timeToMenu(browser, url, slowdown, kind) {
  const tab = await browser.newPage();
  await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await tab.evaluateOnNewDocument(watchTheMenu);
  await tab.goto(url);
  const awaited = { game: ['painted', 'drawn', 'read'], floor: ['painted'], bare: ['rows'] }[kind];
  await tab.waitForFunction((names) => names.every((name) => window.times[name] !== undefined), { timeout: 30000 },
    awaited);
  const { painted, drawn, rows, read } = await tab.evaluate(() => window.times);
  await tab.close();
  return { first: painted, drawn, rows, read };
}

// The times measured, with what each is called and the yardstick's time
// that it is measured against.
const MEASURES = {
  first: ['the menu first painted', 'floor'],
  drawn: ['the screen drawn by the game', 'bare'],
  read: ['the game reading', 'bare'],
};
// What each yardstick is called.
const YARDSTICKS = { floor: 'the page\'s floor\'s first paint', bare: 'the bare terminal\'s menu' };

async function main() {
  const { values, positionals } = parseArgs({ allowPositionals: true, options: {
    'cpu-slowdown': { type: 'string', default: '1' }, runs: { type: 'string', default: '31' },
    'at-most': { type: 'string', default: '1.1,1.0,0.8' } } });
  const slowdown = Number(values['cpu-slowdown']);
  const gates = Object.fromEntries(values['at-most'].split(',').map((gate, index) =>
    [Object.keys(MEASURES)[index], Number(gate)]));
  const runs = Number(values.runs);
  const page = path.resolve(positionals[0]);
  const site = fs.statSync(page).isDirectory() ? await serve(page) : null;
  const url = site ? site.url : pathToFileURL(page).href;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'page-speed-'));
  const pages = { bare: await makeBarePage(folder), floor: makeFloor(folder, site ? path.join(page, 'index.html') : page) };
  // For the site, the yardsticks come from a host too.
  const yardsticksHost = site ? await serve(folder) : null;
  const address = (file) => (yardsticksHost ? `${yardsticksHost.url}${path.basename(file)}` : pathToFileURL(file).href);
  const browser = await launch('chrome');
  const game = [];
  const yardsticks = { floor: [], bare: [] };
  try {
    if (site) {
      await timeToMenu(browser, url, slowdown, 'game');
    }
    for (let run = 0; run < runs; run++) {
      game.push(await timeToMenu(browser, url, slowdown, 'game'));
      yardsticks.floor.push((await timeToMenu(browser, address(pages.floor), slowdown, 'floor')).first);
      yardsticks.bare.push((await timeToMenu(browser, address(pages.bare), slowdown, 'bare')).rows);
    }
  } finally {
    await browser.close();
    await site?.close();
    await yardsticksHost?.close();
    fs.rmSync(folder, { recursive: true });
  }
  const against = Object.fromEntries(Object.entries(yardsticks).map(([name, times]) => [name, median(times)]));
  console.log(`${site ? 'the site' : 'the page'}, CPU ${slowdown}x slower, medians of ${runs}, against ${
    Object.entries(YARDSTICKS).map(([name, called]) => `${called}, ${against[name].toFixed(1)} ms`).join(', and ')}:`);
  for (const [measure, [called, yardstick]] of Object.entries(MEASURES)) {
    const time = median(game.map((times) => times[measure]));
    const ratio = time / against[yardstick];
    console.log(`  ${called}: ${time.toFixed(1)} ms, ${ratio.toFixed(2)}x ${YARDSTICKS[yardstick]} (at most ${
      gates[measure]}x)`);
    console.log(`    each run: ${game.map((times) => times[measure].toFixed(1)).join(' ')}`);
    if (!(ratio <= gates[measure])) {
      process.exitCode = 1;
    }
  }
  for (const [name, called] of Object.entries(YARDSTICKS)) {
    console.log(`  each run, ${called}: ${yardsticks[name].map((time) => time.toFixed(1)).join(' ')}`);
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
