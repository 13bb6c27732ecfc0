// Measures how long the one-file page, or the site served on 127.0.0.1,
// takes in headless Chromium from opening to its menu, against a yardstick
// with the page's layout and CSS, xterm.js and its fit addon, and a script
// that only opens the terminal and writes the menu, with no game and no
// worker: the median of RUNS openings of each, alternating, with the CPU
// slowed down SLOWDOWN times (4: a phone's speed). Three times of the
// page's, each against the yardstick's time to its menu in the terminal's
// rows: the menu first shown anywhere on the page (its first paint, where
// the page paints the menu from its HTML), the terminal's rows holding it,
// and the game reading at its menu (the first read its worker asks for).
// For the site, the yardstick is served on 127.0.0.1 too, and the site is
// opened once first, untimed, so that its service worker has it, as at a
// player's later visits. Prints the times and their ratios, each of which
// must be at most its gate (FIRST, ROWS and READ: 0.3, 1.0 and 1.0 unless
// told); exits 1 otherwise.
//
// Usage: node bench/page_speed.mjs [--cpu-slowdown SLOWDOWN] [--runs RUNS]
//          [--at-most FIRST,ROWS,READ] PAGE|SITE_FOLDER
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { launch, median } from '../tests/browser/browsers.mjs';
import { serve } from '../tests/browser/site_server.mjs';
import { barePage } from '../web/build/make_page.js';

const ROOT = path.resolve(import.meta.dirname, '..');

// Makes the yardstick page in folder; resolves to its path.
async function makeBarePage(folder) {
  const bare = path.join(folder, 'bare.html');
  fs.writeFileSync(bare, await barePage(path.join(ROOT, 'web/page.html'), path.join(import.meta.dirname, 'bare_terminal.mjs')));
  return bare;
}

// Runs in the page before its own scripts: notes in window.times when the
// menu is first painted from the page's HTML (its first contentful paint,
// where the page holds the menu's last line outside the terminal), when the
// terminal's rows hold the menu's last line, and when a worker of the
// page's first asks for a read.
function watchTheMenu() {
  const LAST = 'Select Game Mode.';
  window.times = {};
  const observer = new MutationObserver(() => {
    const rows = document.querySelectorAll('.xterm-rows > div');
    if ([...rows].some((row) => row.textContent.includes(LAST))) {
      window.times.rows = performance.now();
      observer.disconnect();
    }
  });
  observer.observe(document, { childList: true, subtree: true, characterData: true });
  new PerformanceObserver((list, paints) => {
    const painted = list.getEntriesByName('first-contentful-paint')[0];
    if (painted !== undefined) {
      window.times.painted = document.getElementById('first-screen')?.textContent.includes(LAST) ? painted.startTime
        : null;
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
// resolves to the milliseconds from the start of its navigation to the
// menu first shown anywhere (first), in the terminal's rows (rows), and,
// where the url has a game (game), read at by the game (read; otherwise
// null, as for the yardstick, which is not waited on for a read).
async function timeToMenu(browser, url, slowdown, game) {
  const tab = await browser.newPage();
  await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await tab.evaluateOnNewDocument(watchTheMenu);
  await tab.goto(url);
  await tab.waitForFunction((reads) => window.times.rows !== undefined && window.times.painted !== undefined &&
    (!reads || window.times.read !== undefined), { timeout: 30000 }, game);
  const { painted, rows, read } = await tab.evaluate(() => window.times);
  await tab.close();
  return { first: Math.min(painted ?? rows, rows), rows, read: read ?? null };
}

// The times measured, with what each is called.
const MEASURES = { first: 'the menu first shown', rows: 'the menu in the terminal\'s rows', read: 'the game reading' };

async function main() {
  const { values, positionals } = parseArgs({ allowPositionals: true, options: {
    'cpu-slowdown': { type: 'string', default: '1' }, runs: { type: 'string', default: '31' },
    'at-most': { type: 'string', default: '0.3,1.0,1.0' } } });
  const slowdown = Number(values['cpu-slowdown']);
  const gates = Object.fromEntries(values['at-most'].split(',').map((gate, index) =>
    [Object.keys(MEASURES)[index], Number(gate)]));
  const runs = Number(values.runs);
  const page = path.resolve(positionals[0]);
  const site = fs.statSync(page).isDirectory() ? await serve(page) : null;
  const url = site ? site.url : pathToFileURL(page).href;
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'page-speed-'));
  const barePage = await makeBarePage(folder);
  // For the site, the yardstick comes from a host too.
  const bareSite = site ? await serve(folder) : null;
  const bare = bareSite ? `${bareSite.url}${path.basename(barePage)}` : pathToFileURL(barePage).href;
  const browser = await launch('chrome');
  const game = [];
  const yardstick = [];
  try {
    if (site) {
      await timeToMenu(browser, url, slowdown, true);
    }
    for (let run = 0; run < runs; run++) {
      game.push(await timeToMenu(browser, url, slowdown, true));
      yardstick.push((await timeToMenu(browser, bare, slowdown, false)).rows);
    }
  } finally {
    await browser.close();
    await site?.close();
    await bareSite?.close();
    fs.rmSync(folder, { recursive: true });
  }
  const bareTime = median(yardstick);
  console.log(`${site ? 'the site' : 'the page'}, CPU ${slowdown}x slower, medians of ${runs}, against the bare ` +
    `terminal's ${bareTime.toFixed(1)} ms to its menu:`);
  for (const [measure, called] of Object.entries(MEASURES)) {
    const time = median(game.map((times) => times[measure]));
    const ratio = time / bareTime;
    console.log(`  ${called}: ${time.toFixed(1)} ms, ${ratio.toFixed(2)}x (at most ${gates[measure]}x)`);
    console.log(`    each run: ${game.map((times) => times[measure].toFixed(1)).join(' ')}`);
    if (!(ratio <= gates[measure])) {
      process.exitCode = 1;
    }
  }
  console.log(`  each run, the bare terminal's: ${yardstick.map((t) => t.toFixed(1)).join(' ')}`);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
