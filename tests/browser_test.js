// Plays the one-file page in a real browser, headless, as a person does:
// opened from disk with every other request refused, played by keyboard,
// and read off the terminal's visible screen. Given the site's folder
// instead, it plays the site served by a host of its own on 127.0.0.1,
// with every request to another host refused.
//
// WebKit, Safari's engine, is driven through WebDriver (webdriver_tab.js),
// which sees no request of the page: there, nothing is refused.
//
// Usage: node browser_test.js chrome|firefox|webkit PAGE|SITE_FOLDER SCREENSHOT
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const { after, afterEach, before, test } = require('node:test');
const { pathToFileURL } = require('node:url');
const puppeteer = require('puppeteer-core');
const { serve } = require('./site_server');
const { launchWebKit } = require('./webdriver_tab');

const [browserName, pagePath, screenshotPath] = process.argv.slice(2);
// The system's browsers, as none can be downloaded. Chromium runs as root
// here, so without its sandbox, and makes no connections of its own.
const BROWSERS = {
  chrome: {
    browser: 'chrome',
    package: 'chromium',
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--no-first-run'],
  },
  firefox: { browser: 'firefox', package: 'firefox-esr', executablePath: '/usr/bin/firefox-esr' },
  webkit: { package: 'webkit2gtk-driver and xvfb', executablePath: '/usr/bin/WebKitWebDriver', launch: launchWebKit },
};
// The page's address: the file's, or the site's host's, set before the
// first test.
let pageUrl = pathToFileURL(pagePath).href;
let site = null;
// The longest a test waits for the screen to show what it expects.
const WAIT_MS = 10000;

const MENU = ['1. Computer VS Player.', '2. Player VS Player.', 'Select Game Mode.'];
const PROMPT = 'Select Your Position (1 - 9):';
const AGAIN = 'Press Enter to play again.';
const EMPTY = ' '.repeat(9);

// Returns the eleven lines of a board given as nine characters, as a
// screen shows them: without the spaces at their ends.
function drawing(cells) {
  const spacer = '      |      |';
  const lines = [];
  for (const top of [0, 3, 6]) {
    if (top > 0) {
      lines.push('-'.repeat(20));
    }
    const [left, middle, right] = cells.slice(top, top + 3);
    lines.push(spacer, `   ${left}  |   ${middle}  |   ${right}`.trimEnd(), spacer);
  }
  return lines;
}

let browser;
before(async () => {
  const { package: name, launch, ...options } = BROWSERS[browserName];
  if (!fs.existsSync(options.executablePath)) {
    throw new Error(`needs ${options.executablePath}, from the Debian package ${name}`);
  }
  browser = launch ? await launch() : await puppeteer.launch({ headless: true, ...options });
  if (fs.statSync(pagePath).isDirectory()) {
    site = await serve(pagePath);
    pageUrl = site.url;
  }
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// Returns true for a request that the page may make: for the file, its own
// address and data: URLs; for the site, anything of its host's.
function allowed(url) {
  return url.startsWith('data:') || (site === null ? url === pageUrl : url.startsWith(site.url));
}

// The errors of the page that the last test opened: each uncaught one and
// each that its console shows. Any fails the test.
let pageErrors = [];
let lastTab = null;
afterEach(async () => {
  // A WebDriver tab keeps them in the page.
  if (typeof lastTab?.errors === 'function') {
    pageErrors.push(...await lastTab.errors());
  }
  assert.deepEqual(pageErrors, [], 'the page had errors');
});

// A phone as Chromium emulates one: a touch screen of 412 by 915 CSS
// pixels at 2.625 device pixels each, and Android's Chrome.
const PHONE = {
  viewport: { width: 412, height: 915, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true },
  userAgent: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) ' +
    'Chrome/131.0.0.0 Mobile Safari/537.36',
};
// Why a test runs in Chromium alone.
const PHONE_ONLY = browserName === 'chrome' ? false : 'a phone is emulated by Chromium';

// Opens the page in a new tab of the given size, or as the phone given,
// refusing every request but the page's own and keeping the page's errors;
// returns the tab and the list of refused requests.
async function openPage(width = 1024, height = 768, phone = null) {
  const tab = await browser.newPage();
  if (phone) {
    await tab.emulate(phone);
  } else {
    await tab.setViewport({ width, height });
  }
  const errors = [];
  pageErrors = errors;
  lastTab = tab;
  tab.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
  tab.on('console', (message) => {
    if (message.type() === 'error') {
      errors.push(`console: ${message.text()}`);
    }
  });
  const refused = [];
  await tab.setRequestInterception(true);
  tab.on('request', (request) => {
    const url = request.url();
    if (allowed(url)) {
      request.continue();
    } else {
      refused.push(url);
      request.abort();
    }
  });
  await tab.goto(pageUrl);
  return { tab, refused };
}

// Returns the terminal's visible lines without the spaces at their ends
// and without the empty lines below the last.
async function screen(tab) {
  const rows = await tab.$$eval('.xterm-rows > div', (divs) => divs.map((div) => div.textContent));
  const lines = rows.map((row) => row.replace(/\u00a0/g, ' ').trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines;
}

// Waits until the screen satisfies check; fails with the screen otherwise.
async function waitFor(tab, check, what) {
  const deadline = Date.now() + WAIT_MS;
  let lines = await screen(tab);
  while (!check(lines)) {
    if (Date.now() > deadline) {
      assert.fail(`${what} never shown; the screen:\n${lines.join('\n')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
    lines = await screen(tab);
  }
  return lines;
}

// Waits until the screen shows exactly the lines expected.
async function waitForScreen(tab, expected) {
  try {
    return await waitFor(tab, (lines) => lines.join('\n') === expected.join('\n'), 'the screen');
  } catch {
    assert.deepEqual(await screen(tab), expected);
    return expected;
  }
}

// Waits until the last line on the screen is the one given.
function waitForLast(tab, line) {
  return waitFor(tab, (lines) => lines[lines.length - 1] === line, JSON.stringify(line));
}

// Types text and presses Enter.
async function enter(tab, text) {
  await tab.keyboard.type(text);
  await tab.keyboard.press('Enter');
}

// Presses Ctrl-D.
async function ctrlD(tab) {
  await tab.keyboard.down('Control');
  await tab.keyboard.press('d');
  await tab.keyboard.up('Control');
}

// Pastes text at once into the field that has the keyboard, as from the
// clipboard: every line of it reaches the page before the game reads the
// first. (No browser takes a paste event that a script makes: the text
// goes in as a paste puts it, with the input event that follows one.)
async function paste(tab, text) {
  await tab.evaluate((pasted) => {
    const field = document.activeElement;
    field.setRangeText(pasted, field.selectionStart, field.selectionEnd, 'end');
    field.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', data: pasted, bubbles: true }));
  }, text);
}

// Returns true when the terminal's screen fits the window's width.
function terminalFits(tab) {
  return tab.$eval('.xterm-screen', (element) =>
    element.getBoundingClientRect().right <= window.innerWidth);
}

// Presses Enter after a game has ended and checks that a fresh game waits
// at its menu for a mode of its own.
async function playAgain(tab) {
  await waitForLast(tab, AGAIN);
  await tab.keyboard.press('Enter');
  await waitForScreen(tab, MENU);
  await enter(tab, '2');
  await waitForScreen(tab, [...MENU, '2', 'Enter X Player Name:']);
}

// Returns the rules of axe-core that the page in tab breaks, each with the
// elements that break it; axe-core's script goes into the page as text, as
// the page may fetch nothing.
async function accessibilityViolations(tab) {
  await tab.addScriptTag({ content: fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8') });
  // eslint-disable-next-line no-undef
  const { violations } = await tab.evaluate(() => axe.run());
  return violations.map(({ id, help, nodes }) =>
    `${id}: ${help} (${nodes.map((node) => node.target.join(' ')).join(', ')})`);
}

// Returns a pass at a move: the board, whose turn it is, and the prompt.
function pass(cells, turn) {
  return [...drawing(cells), turn, PROMPT];
}

// Names the two players of a two-player game, from the menu on.
async function startTwoPlayers(tab) {
  await waitForScreen(tab, MENU);
  await enter(tab, '2');
  await waitForLast(tab, 'Enter X Player Name:');
  await enter(tab, 'Ann');
  await waitForLast(tab, 'Enter O Player Name;');
  await enter(tab, 'Bob');
}

test('a two-player game to a win: each pass and the win alone on the screen', async () => {
  const { tab, refused } = await openPage();
  assert.equal(await tab.title(), 'tictactoe');
  assert.equal(await tab.$eval('html', (html) => html.lang), 'en');
  await startTwoPlayers(tab);
  const boards = [EMPTY, 'X        ', 'X  O     ', 'XX O     ', 'XX OO    '];
  for (const [number, cells] of boards.entries()) {
    await waitForScreen(tab, pass(cells, number % 2 ? "Bob's Turn." : "Ann's Turn."));
    await enter(tab, '14253'[number]);
  }
  await waitForScreen(tab, [...drawing('XXXOO    '), 'AnnWon The Game.', AGAIN]);
  await tab.screenshot({ path: screenshotPath });
  assert.deepEqual(refused, []);
});

test('a computer game to its end, the person taking the first empty cell', async () => {
  const { tab, refused } = await openPage();
  await waitForScreen(tab, MENU);
  await enter(tab, '1');
  await waitForLast(tab, 'Enter Your Name:');
  await enter(tab, 'Ann');
  const ended = (lines) => lines[lines.length - 1] === AGAIN;
  // The nine cells of the board on the screen, row by row.
  const cells = (lines) => [1, 5, 9].map((row) =>
    [3, 10, 17].map((column) => lines[row]?.[column] ?? ' ').join('')).join('');
  // The cells taken before the last pass seen, with the move made on it.
  const count = (lines) => cells(lines).replace(/ /g, '').length;
  let taken = -1;
  for (;;) {
    const lines = await waitFor(tab, (shown) => ended(shown) ||
      (shown[shown.length - 1] === PROMPT && count(shown) > taken),
    'the next pass or the end');
    if (ended(lines)) {
      assert.match(lines[lines.length - 2], /^(Ann Won The Game!|Computer Won The Game\.|Game is Draw\.)$/);
      break;
    }
    assert.equal(lines[lines.length - 2], "Ann 's Turn.");
    taken = count(lines) + 1;
    await enter(tab, String(cells(lines).indexOf(' ') + 1));
  }
  assert.deepEqual(refused, []);
});

test('Backspace, a taken cell and a cell out of range at a terminal', async () => {
  const { tab } = await openPage();
  await startTwoPlayers(tab);
  await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
  await tab.keyboard.type('7');
  await tab.keyboard.press('Backspace');
  await enter(tab, '5');
  await waitForScreen(tab, pass('    X    ', "Bob's Turn."));
  await enter(tab, '5');
  await waitForLast(tab, PROMPT);
  await enter(tab, '0');
  await waitForScreen(tab, [...pass('    X    ', "Bob's Turn.").slice(0, -1),
    `${PROMPT}5`, 'Please Select An Empty Position.', `${PROMPT}0`,
    'Please Select Your Choice From (1 - 9).', PROMPT]);
});

test('a mode that is not 1 or 2, then Enter: a fresh game from the menu', async () => {
  const { tab } = await openPage();
  await waitForScreen(tab, MENU);
  await enter(tab, '3');
  await waitForScreen(tab, [...MENU, '3', 'Please Select Valid Game Mode.', AGAIN]);
  await tab.keyboard.press('Enter');
  await waitForScreen(tab, MENU);
  await startTwoPlayers(tab);
  await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
});

test('Ctrl-D on an empty line ends the game, on a phone-sized screen read aloud', async () => {
  const { tab } = await openPage(360, 640);
  await waitForScreen(tab, MENU);
  assert.ok(await terminalFits(tab), 'the terminal is wider than the window');
  await enter(tab, '2');
  await waitForLast(tab, 'Enter X Player Name:');
  await ctrlD(tab);
  await waitForScreen(tab, [...MENU, '2', 'Enter X Player Name:', AGAIN]);
  // What a screen reader reads: the terminal's lines as text in the page.
  await tab.waitForFunction(() => document.querySelector('.xterm-accessibility-tree')
    ?.textContent.includes('Enter X Player Name:'), { timeout: WAIT_MS });
});

test('Ctrl-D after typed text sends it without a line end; after the end of input, a fresh game', async () => {
  const { tab } = await openPage();
  await waitForScreen(tab, MENU);
  await enter(tab, '2');
  await waitForLast(tab, 'Enter X Player Name:');
  await tab.keyboard.type('Ann');
  await ctrlD(tab);
  await enter(tab, 'Bob');
  await waitForLast(tab, 'Enter O Player Name;');
  await enter(tab, 'Cid');
  await waitForScreen(tab, pass(EMPTY, "AnnBob's Turn."));
  await ctrlD(tab);
  await playAgain(tab);
});

test('lines typed ahead wait for the game, and none is left for the next game', async () => {
  const { tab } = await openPage();
  await waitForScreen(tab, MENU);
  // The last line comes after the game has ended.
  await paste(tab, '2\nAnn\nBob\n5\n1\n2\n4\n8\n9\n');
  await waitForScreen(tab, [...drawing('OX OX  X '), 'AnnWon The Game.', AGAIN]);
  await playAgain(tab);
});

test('Backspace rubs the character off the screen; the cursor stands after the entry', async () => {
  const { tab } = await openPage();
  await waitForScreen(tab, MENU);
  await tab.keyboard.type('7');
  await waitForScreen(tab, [...MENU, '7']);
  assert.equal(await tab.$$eval('.xterm-rows .xterm-cursor', (cursors) => cursors.length), 1, 'no cursor shown');
  await tab.keyboard.press('Backspace');
  await waitForScreen(tab, MENU);
  await enter(tab, '2');
  await waitForLast(tab, 'Enter X Player Name:');
});

test('a window that changes size, as a phone turned or a keyboard opened, refits the terminal', async () => {
  const { tab } = await openPage();
  await waitForScreen(tab, MENU);
  for (const [width, height] of [[360, 640], [640, 360], [360, 320]]) {
    await tab.setViewport({ width, height });
    await tab.waitForFunction(() => document.querySelector('.xterm-screen')
      .getBoundingClientRect().right <= window.innerWidth, { timeout: WAIT_MS });
    await waitForScreen(tab, MENU);
  }
});

test('no accessibility rule broken at the menu or during a game', async () => {
  const { tab } = await openPage();
  await waitForScreen(tab, MENU);
  assert.deepEqual(await accessibilityViolations(tab), [], 'at the menu');
  await startTwoPlayers(tab);
  await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
  assert.deepEqual(await accessibilityViolations(tab), [], 'during a game');
});

// A phone's soft keyboard, as Chromium's DevTools protocol and its editing
// commands give one: each key's keydown has keyCode 229 and key
// "Unidentified", and its text comes as an input event of its own, in the
// same task or in a later one; a word is composed with suggestions, then
// committed; Backspace and Enter come as input events too.
class SoftKeyboard {
  constructor(tab, session) {
    this.tab = tab;
    this.session = session;
  }

  // A keydown and keyup of keyCode 229, as a soft keyboard sends for a key.
  async key229() {
    for (const type of ['rawKeyDown', 'keyUp']) {
      await this.session.send('Input.dispatchKeyEvent', { type, windowsVirtualKeyCode: 229, key: 'Unidentified' });
    }
  }

  // Each character's keydown, then its text in a later task.
  async typeLater(text) {
    for (const character of text) {
      await this.key229();
      await new Promise((resolve) => setTimeout(resolve, 30));
      await this.session.send('Input.insertText', { text: character });
    }
  }

  // Each character's keydown and its text in the same task.
  typeAtOnce(text) {
    return this.tab.evaluate((typed) => {
      const field = document.activeElement;
      for (const character of typed) {
        field.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', keyCode: 229, bubbles: true }));
        document.execCommand('insertText', false, character);
        field.dispatchEvent(new KeyboardEvent('keyup', { key: 'Unidentified', keyCode: 229, bubbles: true }));
      }
    }, text);
  }

  // A word composed letter by letter with suggestions, then committed.
  async compose(word) {
    for (let length = 1; length <= word.length; length++) {
      await this.key229();
      await this.session.send('Input.imeSetComposition',
        { text: word.slice(0, length), selectionStart: length, selectionEnd: length });
    }
    await this.session.send('Input.insertText', { text: word });
  }

  // Backspace as keyCode 229 and an input event deleteContentBackward.
  async backspace() {
    await this.key229();
    await this.tab.evaluate(() => document.execCommand('delete'));
  }

  // Enter as the key of keyCode 13.
  async enterKey() {
    await this.tab.keyboard.press('Enter');
  }

  // Enter as an input event insertLineBreak.
  async lineBreak() {
    await this.key229();
    await this.tab.evaluate(() => document.execCommand('insertLineBreak'));
  }

  // A whole line pasted, its line end with it.
  paste(line) {
    return this.session.send('Input.insertText', { text: `${line}\n` });
  }
}

// Opens the page on the emulated phone and taps it; returns the tab and
// its soft keyboard.
async function openOnPhone() {
  const { tab } = await openPage(0, 0, PHONE);
  await waitForScreen(tab, MENU);
  // As after the soft keyboard was put away.
  await tab.evaluate(() => document.activeElement.blur());
  await tab.touchscreen.tap(200, 600);
  return { tab, keyboard: new SoftKeyboard(tab, await tab.createCDPSession()) };
}

test('a phone: a tap takes the keyboard, and a hint says so until the first key', { skip: PHONE_ONLY },
  async () => {
    const { tab, keyboard } = await openOnPhone();
    assert.equal(await tab.evaluate(() => document.activeElement.id), 'entry', 'the tap gave no field the keyboard');
    const hint = () => tab.$eval('#hint', (element) => (element.hidden ? '' : element.textContent));
    assert.equal(await hint(), 'Tap to type.');
    assert.ok(!(await tab.$eval('.xterm-rows', (rows) => rows.textContent.includes('Tap'))), 'the hint is in the game');
    await keyboard.typeLater('2');
    assert.equal(await hint(), '', 'the hint stays after the first key');
  });

test('a phone\'s soft keyboard plays a whole game, each character reaching the game once', { skip: PHONE_ONLY },
  async () => {
    const { tab, keyboard } = await openOnPhone();
    await keyboard.typeAtOnce('2');
    await keyboard.enterKey();
    await waitForLast(tab, 'Enter X Player Name:');
    await keyboard.compose('Ann');
    await keyboard.enterKey();
    await waitForLast(tab, 'Enter O Player Name;');
    await keyboard.typeLater('Bobb');
    await keyboard.backspace();
    await keyboard.lineBreak();
    await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
    await keyboard.typeAtOnce('1');
    await keyboard.lineBreak();
    await waitForScreen(tab, pass('X        ', "Bob's Turn."));
    await keyboard.typeLater('4');
    await keyboard.enterKey();
    await waitForScreen(tab, pass('X  O     ', "Ann's Turn."));
    await keyboard.paste('2');
    await waitForScreen(tab, pass('XX O     ', "Bob's Turn."));
    await keyboard.compose('5');
    await keyboard.lineBreak();
    await waitForScreen(tab, pass('XX OO    ', "Ann's Turn."));
    await keyboard.typeLater('3');
    await keyboard.enterKey();
    await waitForScreen(tab, [...drawing('XXXOO    '), 'AnnWon The Game.', AGAIN]);
  });

test('a phone 320 pixels wide shows the board unwrapped; with its keyboard open, the line typed', { skip: PHONE_ONLY },
  async () => {
    const narrow = { ...PHONE, viewport: { ...PHONE.viewport, width: 320, height: 640 } };
    const { tab } = await openPage(0, 0, narrow);
    await startTwoPlayers(tab);
    await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
    // The soft keyboard takes about half the height.
    await tab.setViewport({ ...narrow.viewport, height: 320 });
    await tab.keyboard.type('7');
    await waitForLast(tab, `${PROMPT}7`);
    const shown = await tab.$$eval('.xterm-rows > div', (rows) => rows.filter((row) => {
      const { top, bottom } = row.getBoundingClientRect();
      return top >= 0 && bottom <= window.innerHeight;
    }).map((row) => row.textContent.replace(/\u00a0/g, ' ').trimEnd()));
    assert.ok(shown.includes(`${PROMPT}7`), `the prompt and its entry are out of view: ${shown.join(' | ')}`);
  });
