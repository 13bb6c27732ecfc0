// Measures how long the one-file page takes, in headless Chromium, from
// opening to the menu's last line on the screen, against a page made the
// same way that only opens the same terminal and writes the menu: the
// median of RUNS openings of each, alternating. Prints both times and their
// ratio, which must be at most 1.3; exits 1 otherwise.
//
// Usage: node bench/page_speed.js PAGE
'use strict';

const { execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');

const RUNS = Number(process.env.RUNS || 31);
const THROTTLE = Number(process.env.THROTTLE || 1);
const MAX_RATIO = 1.3;
const ROOT = path.resolve(__dirname, '..');

// Makes the yardstick page in folder, from the game page's template with
// no game; returns its path.
function makeBarePage(folder) {
  const empty = path.join(folder, 'empty.js');
  const bare = path.join(folder, 'bare.html');
  fs.writeFileSync(empty, '');
  execFileSync(process.execPath, [path.join(ROOT, 'web/make_page.js'), path.join(ROOT, 'web/page.html'),
    path.join(__dirname, 'bare_terminal.js'), empty, empty, path.join(ROOT, 'node_modules'), bare]);
  return bare;
}

// Opens file in a new tab and resolves to the milliseconds from the start
// of its navigation to the moment the menu's last line is in the
// terminal's rows on the screen.
async function timeToMenu(browser, file) {
  const tab = await browser.newPage();
  if (THROTTLE > 1) {
    await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  }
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
  await tab.goto(pathToFileURL(file).href);
  await tab.waitForFunction(() => window.menuShownAt !== undefined, { timeout: 30000 });
  const milliseconds = await tab.evaluate(() => window.menuShownAt);
  await tab.close();
  return milliseconds;
}

// Returns the median of numbers.
function median(numbers) {
  const sorted = [...numbers].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

async function main() {
  const page = path.resolve(process.argv[2]);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'page-speed-'));
  const bare = makeBarePage(folder);
  const browser = await puppeteer.launch({
    browser: 'chrome',
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
  const times = { game: [], bare: [] };
  try {
    for (let run = 0; run < RUNS; run++) {
      times.game.push(await timeToMenu(browser, page));
      times.bare.push(await timeToMenu(browser, bare));
    }
  } finally {
    await browser.close();
    fs.rmSync(folder, { recursive: true });
  }
  const game = median(times.game);
  const yardstick = median(times.bare);
  const ratio = game / yardstick;
  console.log(`time to the menu, median of ${RUNS}: the game's page ${game.toFixed(1)} ms, ` +
    `the bare terminal's ${yardstick.toFixed(1)} ms: ${ratio.toFixed(2)}x (at most ${MAX_RATIO}x)`);
  console.log(`each run, the game's page: ${times.game.map((t) => t.toFixed(1)).join(' ')}`);
  console.log(`each run, the bare terminal's: ${times.bare.map((t) => t.toFixed(1)).join(' ')}`);
  if (ratio > MAX_RATIO) {
    process.exitCode = 1;
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
