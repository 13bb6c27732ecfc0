// Measures how long the one-file page, or the site served on 127.0.0.1,
// takes in headless Chromium from opening to the menu's last line on the
// screen, against a yardstick with the page's layout and CSS, xterm.js and
// its fit addon, and a script that only opens the terminal and writes the
// menu, with no game and no worker: the median of RUNS openings of each,
// alternating, with the CPU slowed down SLOWDOWN times (4: a phone's
// speed). For the site, the yardstick is served on 127.0.0.1 too, and the
// site is opened once first, untimed, so that its service worker has it,
// as at a player's later visits. Prints both times and their
// ratio, which must be at most RATIO (1.25 unless told); exits 1
// otherwise.
//
// Usage: node bench/page_speed.js [--cpu-slowdown SLOWDOWN] [--runs RUNS] [--at-most RATIO] PAGE|SITE_FOLDER
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const { parseArgs } = require('node:util');
const { launch, median } = require('../tests/browsers');
const { serve } = require('../tests/site_server');

const ROOT = path.resolve(__dirname, '..');

// Makes the yardstick page in folder; resolves to its path.
async function makeBarePage(folder) {
  const { barePage } = await import('../web/build/make_page.js');
  const bare = path.join(folder, 'bare.html');
  fs.writeFileSync(bare, await barePage(path.join(ROOT, 'web/page.html'), path.join(__dirname, 'bare_terminal.js')));
  return bare;
}

// Opens url in a new tab with the CPU slowed down slowdown times and
// resolves to the milliseconds from the start of its navigation to the
// moment the menu's last line is in the terminal's rows on the screen.
async function timeToMenu(browser, url, slowdown) {
  const tab = await browser.newPage();
  await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: slowdown });
  await tab.evaluateOnNewDocument(() => {
    // Notes the time of the first change to the page after which the
    // terminal's rows hold the menu's last line.
    const observer = new MutationObserver(() => {
      const rows = document.querySelectorAll('.xterm-rows > div');
      if ([...rows].some((row) => row.textContent.includes('Select Game Mode.'))) {
        window.menuShownAt = performance.now();
        observer.disconnect();
      }
    });
    observer.observe(document, { childList: true, subtree: true, characterData: true });
  });
  await tab.goto(url);
  await tab.waitForFunction(() => window.menuShownAt !== undefined, { timeout: 30000 });
  const milliseconds = await tab.evaluate(() => window.menuShownAt);
  await tab.close();
  return milliseconds;
}

async function main() {
  const { values, positionals } = parseArgs({ allowPositionals: true, options: {
    'cpu-slowdown': { type: 'string', default: '1' }, runs: { type: 'string', default: '31' },
    'at-most': { type: 'string', default: '1.25' } } });
  const slowdown = Number(values['cpu-slowdown']);
  const most = Number(values['at-most']);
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
  const times = { game: [], bare: [] };
  try {
    if (site) {
      await timeToMenu(browser, url, slowdown);
    }
    for (let run = 0; run < runs; run++) {
      times.game.push(await timeToMenu(browser, url, slowdown));
      times.bare.push(await timeToMenu(browser, bare, slowdown));
    }
  } finally {
    await browser.close();
    await site?.close();
    await bareSite?.close();
    fs.rmSync(folder, { recursive: true });
  }
  const game = median(times.game);
  const yardstick = median(times.bare);
  const ratio = game / yardstick;
  console.log(`time to the menu, ${site ? 'the site' : 'the page'}, CPU ${slowdown}x slower, ` +
    `median of ${runs}: the game's ${game.toFixed(1)} ms, ` +
    `the bare terminal's ${yardstick.toFixed(1)} ms: ${ratio.toFixed(2)}x (at most ${most}x)`);
  console.log(`each run, the game's page: ${times.game.map((t) => t.toFixed(1)).join(' ')}`);
  console.log(`each run, the bare terminal's: ${times.bare.map((t) => t.toFixed(1)).join(' ')}`);
  if (ratio > most) {
    process.exitCode = 1;
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
