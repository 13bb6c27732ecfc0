// What the browser test, the site test and the page's bench share: the
// system's browsers and how each is launched, and reading the page's
// screen in a tab and typing into it.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import puppeteer from 'puppeteer-core';
import { TEXTS } from '../../web/page/game_screen.js';
import { WAIT_MS, poll } from './poll.mjs';
import { launchWebKit } from './webdriver_tab.mjs';

export { WAIT_MS, poll };
export { drawing } from '../page/drawing.mjs';

// Chromium will not start as root with its sandbox, which a user's
// browser keeps.
const AS_ROOT = process.getuid?.() === 0;
// The system's browsers, as none can be downloaded. Chromium makes no
// connections of its own.
export const BROWSERS = {
  chrome: {
    package: 'chromium',
    executablePath: '/usr/bin/chromium',
    options: {
      browser: 'chrome',
      args: [...(AS_ROOT ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run'],
    },
  },
  firefox: { package: 'firefox-esr', executablePath: '/usr/bin/firefox-esr', options: { browser: 'firefox' } },
  webkit: { package: 'webkit2gtk-driver and xvfb', executablePath: '/usr/bin/WebKitWebDriver', launch: launchWebKit },
};

// Resolves to the browser named (chrome, firefox or webkit), headless,
// with the launch options given; fails naming the Debian package that
// brings a browser missing here.
export function launch(name, options = {}) {
  const { package: debian, executablePath, options: own, launch: start } = BROWSERS[name];
  if (!fs.existsSync(executablePath)) {
    throw new Error(`needs ${executablePath}, from the Debian package ${debian}`);
  }
  return start ? start() : puppeteer.launch({ headless: true, executablePath, ...own, ...options });
}

// Has each page that tab opens write to its console, as an error, each
// thing that its Content-Security-Policy refuses: every test counts the
// console's errors as the page's.
export const POLICY_REFUSED = 'refused by the page\'s policy';
export function reportRefusals(tab) {
  return tab.evaluateOnNewDocument((refused) => document.addEventListener('securitypolicyviolation', (event) =>
    console.error(`${refused}: ${event.effectiveDirective} ${event.blockedURI}`)), POLICY_REFUSED);
}

// Returns the page's screen's lines without the spaces at their ends and
// without the empty lines below the last.
export async function screen(tab) {
  // One script in the page, which reads the rows' text there: in Firefox,
  // $$eval's handles to the rows take ten times as long.
  const rows = await tab.evaluate(() => Array.from(document.querySelectorAll('#screen > div'),
    (div) => div.textContent));
  const lines = rows.map((row) => row.trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines;
}

// Returns the median of numbers: the middle one, or the mean of the two
// in the middle.
export function median(numbers) {
  const sorted = [...numbers].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// Waits until the screen satisfies check, at most milliseconds; fails with
// the screen otherwise.
export async function waitFor(tab, check, what, milliseconds = WAIT_MS) {
  const lines = await poll(() => screen(tab), check, { milliseconds });
  if (!check(lines)) {
    assert.fail(`${what} never shown; the screen:\n${lines.join('\n')}`);
  }
  return lines;
}

// Waits until the screen shows exactly the lines expected.
export async function waitForScreen(tab, expected) {
  try {
    return await waitFor(tab, (lines) => lines.join('\n') === expected.join('\n'), 'the screen');
  } catch {
    assert.deepEqual(await screen(tab), expected);
    return expected;
  }
}

// Waits until the last lines on the screen are those given: one line, or
// a list of them.
export function waitForLast(tab, last) {
  const expected = [last].flat();
  return waitFor(tab, (lines) => lines.slice(-expected.length).join('\n') === expected.join('\n'),
    JSON.stringify(last));
}

// Waits until the screen's text, its rows joined as a line that wraps
// joins them, holds text. The spaces are left out of both: a row's last
// space, where a line wraps at one, is not told from the blanks after it.
export function waitForText(tab, text) {
  const unspaced = (line) => line.replace(/ /g, '');
  return waitFor(tab, (lines) => unspaced(lines.join('')).includes(unspaced(text)), JSON.stringify(text));
}

// Waits until the page's log, which a screen reader reads, holds line;
// fails naming what it holds.
export async function waitForLogged(tab, line) {
  const logged = await poll(() => tab.$eval('#log', (log) => Array.from(log.children, (each) => each.textContent)),
    (lines) => lines.includes(line));
  assert.ok(logged.includes(line), `the log holds ${JSON.stringify(logged)}, not ${JSON.stringify(line)}`);
}

// Types text and presses Enter.
export async function enter(tab, text) {
  await tab.keyboard.type(text);
  await tab.keyboard.press('Enter');
}

// Names the two players of a two-player game, from the menu on.
export async function startTwoPlayers(tab) {
  const { menu, xName, oName } = TEXTS;
  await waitForScreen(tab, menu);
  await enter(tab, '2');
  await waitForLast(tab, xName);
  await enter(tab, 'Ann');
  await waitForLast(tab, oName);
  await enter(tab, 'Bob');
}

// The moves of a two-player game that Ann wins on the top row, each with
// the turn line shown before it.
export const ANN_WINS = [...'14253'].map((move, number) => ({ move, turn: number % 2 ? "Bob's Turn." : "Ann's Turn." }));
