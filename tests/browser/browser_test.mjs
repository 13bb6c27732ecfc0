// Plays the one-file page in a real browser, headless, as a person does:
// opened from disk (one case noting every other request), played by
// keyboard, and read off the page's screen. Given the site's
// folder instead, it plays the site served by a host of its own on
// 127.0.0.1 (that case noting every request to another host): there,
// only the cases that depend on how the page loads run, as the rest test
// the same page and script.
//
// WebKit, Safari's engine, is driven through WebDriver (webdriver_tab.mjs),
// which sees no request of the page and runs no script of the test's
// before the page's: there, the cases that need either are skipped.
//
// The cases timed with the CPU slowed down run on a quiet machine: with
// --timed, they alone run; with --untimed, all but they.
//
// Usage: node browser_test.mjs [--timed | --untimed] chrome|firefox|webkit PAGE|SITE_FOLDER SCREENSHOT
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { TEXTS as DIALOGUE } from '../../web/page/game_screen.js';
import { contentNamed, serve } from './site_server.mjs';
import { withErrorWatcher } from './webdriver_tab.mjs';
import {
  ANN_WINS, POLICY_REFUSED, WAIT_MS, drawing, enter, launch, poll, reportRefusals, screen, startTwoPlayers, waitFor, waitForLast,
  waitForLogged, waitForScreen, waitForText,
} from './browsers.mjs';

const { values: part, positionals } = parseArgs({ allowPositionals: true,
  options: { timed: { type: 'boolean', default: false }, untimed: { type: 'boolean', default: false } } });
const [browserName, pagePath, screenshotPath] = positionals;
// Why a case does not run: it is timed, and runs in a test of its own, or
// it is not, and that test runs the timed cases alone.
const TIMED_APART = part.untimed ? 'timed in a test of its own' : false;
const UNTIMED = part.timed ? 'the timed cases run alone here' : false;
const { menu: MENU, prompt: PROMPT, again: AGAIN } = DIALOGUE;
const EMPTY = ' '.repeat(9);
const SITE = fs.statSync(pagePath).isDirectory();
// WebKit's tab, which sees no request and no event of the page.
const WEBDRIVER = browserName === 'webkit';
// Why a case does not run: on the site, where it would test the same
// page's script again; on WebKit, where the test sees no request and runs
// nothing first; off Chromium, which alone emulates a phone.
const PAGE_ONLY = SITE ? 'the site runs the one-file page\'s script, tested there' : false;
const SEES_REQUESTS = WEBDRIVER ? 'WebDriver shows no request of the page' : false;
const PHONE_ONLY = browserName === 'chrome' ? false : 'a phone is emulated by Chromium';
const RUNS_FIRST = WEBDRIVER ? 'WebDriver runs no script of the test\'s before the page\'s' : false;
// The page's address: the file's, or the site's host's, set before the
// first test.
let pageUrl = pathToFileURL(pagePath).href;
let site = null;

// Returns the nine cells of the board drawn on the screen, row by row.
function cellsShown(lines) {
  return [1, 5, 9].map((row) => [3, 10, 17].map((column) => lines[row]?.[column] ?? ' ').join('')).join('');
}

let browser;
before(async () => {
  browser = await launch(browserName);
  if (SITE) {
    // WebDriver's tab cannot watch a page before it loads: the host puts
    // the watcher of its errors first in the page.
    site = await serve(pagePath, { changePage: WEBDRIVER ? withErrorWatcher : null });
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
  return url.startsWith('data:') || url.startsWith('blob:') || (site === null ? url === pageUrl : url.startsWith(site.url));
}

// The errors of the page that the last test opened: each uncaught one and
// each that its console shows. Any fails the test.
let pageErrors = [];
let lastTab = null;
afterEach(async () => {
  // A WebDriver tab keeps them in the page.
  if (WEBDRIVER && lastTab !== null) {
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

// Opens the page in a new tab of the given size, or as the phone given,
// keeping the page's errors. With watching, where the browser shows the
// page's requests, it notes every one but the page's own. It watches and
// holds none: Puppeteer's holding of requests now and then never lets one
// go (its issue 4208), which in CI kept the site's page from its worker. A
// function given as prepare runs in the page before its own scripts. It
// opens url, and is done once the page's event until has come (where the
// browser tells it; WebDriver waits for the page's load).
// Returns the tab and the list of the requests noted.
async function openPage(width = 1024, height = 768, phone = null, prepare = null, watching = false,
  { url = pageUrl, until = 'load' } = {}) {
  const tab = await browser.newPage();
  if (phone) {
    await tab.emulate(phone);
  } else {
    await tab.setViewport({ width, height });
  }
  const errors = [];
  pageErrors = errors;
  lastTab = tab;
  const foreign = [];
  if (!WEBDRIVER) {
    await reportRefusals(tab);
    tab.on('pageerror', (error) => errors.push(`uncaught: ${error.message}`));
    tab.on('console', (message) => {
      if (message.type() === 'error') {
        const { url = '', lineNumber = '' } = message.location();
        errors.push(`console: ${message.text()} (${url}:${lineNumber})`);
      }
    });
  }
  if (!WEBDRIVER && watching) {
    tab.on('request', (request) => {
      if (!allowed(request.url())) {
        foreign.push(request.url());
      }
    });
  }
  if (prepare) {
    await tab.evaluateOnNewDocument(prepare);
  }
  await tab.goto(url, { waitUntil: until });
  return { tab, foreign };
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
// When timed, a timer set in the same task just before the paste notes in
// window.timerLate how late it fired: how long the page kept the browser
// from having a turn.
async function paste(tab, text, timed = false) {
  await tab.evaluate((pasted, timer) => {
    if (timer) {
      const set = performance.now();
      setTimeout(() => {
        window.timerLate = performance.now() - set;
      }, 0);
    }
    const field = document.activeElement;
    field.setRangeText(pasted, field.selectionStart, field.selectionEnd, 'end');
    field.dispatchEvent(new InputEvent('input', { inputType: 'insertFromPaste', data: pasted, bubbles: true }));
  }, text, timed);
}

// Returns true when the screen's columns fit the window's width: those of
// its widest row of text.
function screenFits(tab) {
  return tab.evaluate(() => Array.from(document.querySelectorAll('#screen > div')).every((row) => {
    const text = document.createRange();
    text.selectNodeContents(row);
    return text.getBoundingClientRect().right <= document.documentElement.clientWidth;
  }));
}

// Presses Enter after a game has ended and checks that a fresh game waits
// at its menu for a mode of its own.
async function playAgain(tab) {
  await waitForLast(tab, AGAIN);
  await tab.keyboard.press('Enter');
  await waitForScreen(tab, MENU);
  await enter(tab, '2');
  await waitForScreen(tab, [...MENU, '2', DIALOGUE.xName]);
}

// Returns the rules of axe-core that the page in tab breaks, each with the
// elements that break it; axe-core's script goes into the page as text, as
// the page may fetch nothing.
async function accessibilityViolations(tab) {
  // Run as the test's own script, which the page's policy does not govern,
  // as it would an element added to the page.
  const source = fs.readFileSync(fileURLToPath(import.meta.resolve('axe-core/axe.min.js')), 'utf8');
  await (WEBDRIVER ? tab.runScript(source) : tab.evaluate(source));
  // eslint-disable-next-line no-undef
  const { violations } = await tab.evaluate(() => axe.run());
  return violations.map(({ id, help, nodes }) =>
    `${id}: ${help} (${nodes.map((node) => node.target.join(' ')).join(', ')})`);
}

// Returns a pass at a move: the board, whose turn it is, and the prompt.
function pass(cells, turn) {
  return [...drawing(cells), turn, PROMPT];
}

// Names the two players of a two-player game, from the menu on, and waits
// for Ann's first move.
async function toFirstMove(tab) {
  await startTwoPlayers(tab);
  await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
}

// The boards of the game that ANN_WINS plays, before each move and at the
// end, as nine characters each.
const ANN_WINS_BOARDS = [EMPTY, 'X        ', 'X  O     ', 'XX O     ', 'XX OO    ', 'XXXOO    '];

// At each prompt of a game's start, a line typed, some of it rubbed out,
// and more typed: the screen shows exactly what then stands typed, and the
// game gets it. Two columns wide each, the characters of a Chinese name,
// then emoji to wrap the line, all rubbed out; a letter
// with a combining accent, then a line longer than the screen's width,
// rubbed out back to its first row.
const RUBBED_OUT = [
  [MENU[2], '7', 1, '2', ''],
  [DIALOGUE.xName, `李明华${'😀'.repeat(60)}`, 63, 'Ann', DIALOGUE.xName],
  [DIALOGUE.oName, `Rene\u0301e${'b'.repeat(150)}`, 151, 'x', DIALOGUE.oName],
];

// Resolves to the point of the page at the middle of the screen's cell
// at the line and the column of its screen given. A cell is as wide as the
// first character of the screen's first line, which is never empty here.
function pointAt(tab, line, column) {
  return tab.evaluate((row, cell) => {
    const rows = document.querySelectorAll('#screen > div');
    const first = document.createTreeWalker(rows[0], NodeFilter.SHOW_TEXT).nextNode();
    const character = document.createRange();
    character.setStart(first, 0);
    character.setEnd(first, 1);
    const { left, width } = character.getBoundingClientRect();
    const { top, height } = rows[row].getBoundingClientRect();
    return { x: left + (cell + 0.5) * width, y: top + height / 2 };
  }, line, column);
}

// Taps the screen's cell at line and column once (by mouse, or by touch
// where the tab emulates a phone), or twice as a double tap. Unless quick,
// waits first, where needed, until the tap cannot be the second of a
// double tap: half a second since the last tap was done.
let lastTapDone = 0;
async function tapAt(tab, line, column, { touch = false, count = 1, quick = false } = {}) {
  if (!quick) {
    await new Promise((resolve) => setTimeout(resolve, lastTapDone + 500 - Date.now()));
  }
  const { x, y } = await pointAt(tab, line, column);
  if (!touch) {
    await tab.mouse.click(x, y, { count });
  }
  for (let tap = 0; touch && tap < count; tap++) {
    await tab.touchscreen.tap(x, y);
  }
  lastTapDone = Date.now();
}

// Taps the point given of the page twice, as a double tap does, the second
// tap as soon as the page is ready for it after the first has been
// answered: once the game has read at its next prompt (when is
// 'prompt read'), or once the menu is shown ('menu shown'). Fails unless
// the two came within a double tap's 400 ms.
async function doubleTap(tab, point, when) {
  const apart = await tab.evaluate(({ x, y }, ready, prompt) => new Promise((resolve) => {
    const tap = () => document.elementFromPoint(x, y).dispatchEvent(new MouseEvent('click',
      { clientX: x, clientY: y, detail: 1, bubbles: true, cancelable: true }));
    const log = document.getElementById('log');
    const prompts = () => Array.from(log.children).filter((line) => line.textContent === prompt).length;
    const before = prompts();
    const isReady = () => (ready === 'prompt read' ? prompts() > before
      : document.getElementById('screen').textContent.includes('Select Game Mode.') &&
        !document.getElementById('screen').textContent.includes('Won The Game'));
    const first = performance.now();
    const observer = new MutationObserver(() => {
      if (isReady()) {
        observer.disconnect();
        const second = performance.now();
        tap();
        resolve(second - first);
      }
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    tap();
  }), point, when, PROMPT);
  assert.ok(apart < 400, `the second tap came ${apart.toFixed(0)} ms after the first: no double tap`);
}

// Waits for the screen given, then a little longer, and checks that it// Waits for the screen given, then a little longer, and checks that it
// still shows it: nothing came late.
async function stillShows(tab, expected) {
  await waitForScreen(tab, expected);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.deepEqual(await screen(tab), expected);
}

// The line and column of each cell of a drawn board, by number.
const CELL_AT = [null, [1, 3], [0, 10], [2, 17], [5, 3], [4, 12], [6, 14], [9, 0], [8, 11], [10, 19]];
// The screen after a tap on a taken cell, Bob's 4 on the board before his
// second move.
const TAKEN = [...drawing(ANN_WINS_BOARDS[3]), "Bob's Turn.", `${PROMPT}4`, 'Please Select An Empty Position.', PROMPT];

// A two-player game played by taps or clicks alone, but the names, step by
// step: what is done (a tap on a cell of the board, by its number, or at a
// line and column of the screen, once, twice as a double tap, or quick, at
// once after the last tap; a line entered; a key typed), then the screen
// that shows (still: and shows a little later too, nothing having come
// late), and the keyboard that the entry field asks for, a number pad or
// letters, where checked.
const TAP_GAME = [
  ['the menu', {}, { screen: MENU, keyboard: 'numeric' }],
  ['its second line', { at: [1, 5] }, { screen: [...MENU, '2', DIALOGUE.xName], keyboard: 'text' }],
  ['a name prompt, which taps do not answer', { at: [0, 3] }, { still: [...MENU, '2', DIALOGUE.xName] }],
  ['X\'s name', { enter: 'Ann' }, { last: [DIALOGUE.oName] }],
  ['O\'s name', { enter: 'Bob' }, { screen: pass(EMPTY, "Ann's Turn."), keyboard: 'numeric' }],
  ['a half-typed entry', { type: '7' }, { last: [`${PROMPT}7`] }],
  ['Ann\'s cell 1, in place of it', { cell: 1 }, { screen: pass(ANN_WINS_BOARDS[1], "Bob's Turn.") }],
  ['Bob\'s cell 4, by a double tap', { cell: 4, count: 2 }, { screen: pass(ANN_WINS_BOARDS[2], "Ann's Turn.") }],
  ['a bar', { at: [1, 6] }, {}],
  ['Ann\'s cell 2, at once after it', { cell: 2, quick: true }, { screen: pass(ANN_WINS_BOARDS[3], "Bob's Turn.") }],
  ['a taken cell', { cell: 4 }, { screen: TAKEN }],
  ['a rule', { at: [3, 3] }, { still: TAKEN }],
  ['Bob\'s cell 5', { cell: 5 }, { screen: pass(ANN_WINS_BOARDS[4], "Ann's Turn.") }],
  ['Ann\'s cell 3, her win', { cell: 3 }, { screen: [...drawing(ANN_WINS_BOARDS[5]), 'AnnWon The Game.', AGAIN] }],
  ['anywhere, to play again', { at: [12, 30] }, { screen: MENU }],
];

// Plays TAP_GAME, by touch or by mouse.
async function playByTaps(tab, touch) {
  const keyboardAsked = () => tab.$eval('#entry', (entry) => entry.inputMode);
  for (const [step, { at, cell, count, quick, enter: line, type }, { screen: shown, still, last, keyboard }]
    of TAP_GAME) {
    try {
      if (at || cell) {
        await tapAt(tab, ...(at ?? CELL_AT[cell]), { touch, count, quick });
      } else if (line) {
        await enter(tab, line);
      } else if (type) {
        await tab.keyboard.type(type);
      }
      await (still ? stillShows(tab, still) : shown ? waitForScreen(tab, shown) : last && waitForLast(tab, last));
      if (keyboard) {
        // The page answers the game's prompt once it has read it.
        assert.equal(await poll(keyboardAsked, (asked) => asked === keyboard), keyboard, 'the keyboard asked for');
      }
    } catch (error) {
      error.message = `after ${step}: ${error.message}`;
      throw error;
    }
  }
}

// Returns what a screen reader hears of a board given as nine characters:
// its rows' marks.
function heardBoard(cells) {
  return [0, 3, 6].map((top) => [...cells.slice(top, top + 3)].map((mark) => (mark === ' ' ? 'blank' : mark))
    .join(', '));
}

// What a screen reader hears of the game that ANN_WINS plays, with Bob's
// first entry a taken cell, as the game'th of a visit that only it played:
// the score at its end too.
function annWinsHeard(game) {
  return [
    ...MENU, DIALOGUE.xName, DIALOGUE.oName,
    ...ANN_WINS.flatMap(({ turn }, number) => [...heardBoard(ANN_WINS_BOARDS[number]), turn, PROMPT,
      ...(number === 1 ? ['Please Select An Empty Position.', PROMPT] : [])]),
    ...heardBoard(ANN_WINS_BOARDS[5]), 'AnnWon The Game.', `X ${game} · Draws 0 · O 0`, AGAIN,
  ];
}

// Resolves to the size of the screen's text, in CSS pixels.
function fontPixels(tab) {
  return tab.$eval('#screen', (element) => parseFloat(getComputedStyle(element).fontSize));
}

// Why a case runs in Chromium alone: it slows the CPU down.
const SLOWS_CPU = browserName === 'chrome' ? false : 'only Chromium\'s DevTools protocol slows the CPU down';

// Returns a script that runs before the page's and makes each script that
// the page makes for its workers, where the game runs, run code first, in
// a block of its own: a worker runs its terminal's script after its own,
// in the same scope.
function inWorkers(code) {
  const wrap = (planted) => {
    const PageBlob = Blob;
    globalThis.Blob = class extends PageBlob {
      constructor(parts, options) {
        super(options?.type === 'text/javascript' ? [`{${planted}}`, '\n', ...parts] : parts, options);
      }
    };
  };
  return `(${wrap})(${JSON.stringify(code)});`;
}

// Pages whose game cannot start, or stops, each made so by a script that
// runs before the page's, with the line that the page then shows.
const FAILING_PAGES = [
  ['a browser that cannot unpack the WebAssembly that the page holds', inWorkers(
    'delete globalThis.DecompressionStream;'),
  'The game could not start: this browser cannot unpack its WebAssembly (no DecompressionStream).'],
  ['a WebAssembly that does not compile', inWorkers(
    'WebAssembly.compileStreaming = () => Promise.reject(new WebAssembly.CompileError("planted"));'),
  'The game could not start: its WebAssembly could not be compiled.'],
  ['an instance that cannot be made', inWorkers(
    'WebAssembly.instantiate = () => Promise.reject(new WebAssembly.LinkError("planted"));'),
  'The game could not start: its WebAssembly could not be instantiated (planted).'],
  // The worker's first write, of the game's menu, fails inside main.
  ['a game that stops with an error in its worker', inWorkers(`
    const post = postMessage;
    let failed = false;
    globalThis.postMessage = (message, ...rest) => {
      if (!failed && message.kind === 'output') {
        failed = true;
        throw new Error('planted');
      }
      return post(message, ...rest);
    };`),
  'The game stopped with an error: planted.'],
  // The page's reading of the game's output fails on the menu.
  ['a game that throws on the page, as the page cannot take its output', () => {
    const { decode } = TextDecoder.prototype;
    TextDecoder.prototype.decode = function failingDecode(...parts) {
      const text = decode.apply(this, parts);
      if (text.includes('Select Game Mode.')) {
        throw new Error('the page failed');
      }
      return text;
    };
  }, 'The game stopped with an error: the page failed.'],
];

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

// A whole game by soft keyboard: each answer typed in one way (keys whose
// text comes in the same task or a later one, a composition, a paste with
// its line end, Backspace), its line ended by the Enter key or by an input
// event, or not at all, and the last lines then shown.
const SOFT_KEYBOARD_GAME = [
  ['typeAtOnce', '2', 'enterKey', [DIALOGUE.xName]],
  ['compose', 'Ann', 'enterKey', [DIALOGUE.oName]],
  ['typeLater', 'Bobb', null, null],
  ['backspace', '', 'lineBreak', pass(ANN_WINS_BOARDS[0], ANN_WINS[0].turn)],
  ['typeAtOnce', '1', 'lineBreak', pass(ANN_WINS_BOARDS[1], ANN_WINS[1].turn)],
  ['typeLater', '4', 'enterKey', pass(ANN_WINS_BOARDS[2], ANN_WINS[2].turn)],
  ['paste', '2', null, pass(ANN_WINS_BOARDS[3], ANN_WINS[3].turn)],
  ['compose', '5', 'lineBreak', pass(ANN_WINS_BOARDS[4], ANN_WINS[4].turn)],
  ['typeLater', '3', 'enterKey', [...drawing(ANN_WINS_BOARDS[5]), 'AnnWon The Game.', AGAIN]],
];

test('a two-player game to a win: each pass and the win alone on the screen', { skip: UNTIMED }, async () => {
  const { tab } = await openPage();
  assert.equal(await tab.title(), 'tictactoe');
  assert.equal(await tab.$eval('html', (html) => html.lang), 'en');
  await startTwoPlayers(tab);
  for (const [number, { move, turn }] of ANN_WINS.entries()) {
    await waitForScreen(tab, pass(ANN_WINS_BOARDS[number], turn));
    await enter(tab, move);
  }
  await waitForScreen(tab, [...drawing(ANN_WINS_BOARDS[5]), 'AnnWon The Game.', AGAIN]);
  await tab.screenshot({ path: screenshotPath });
});

// Clicks the label of the computer's level named (Easy, Medium or
// Impossible) on the page's control, once it is checked to be a target of
// 44 by 44 pixels at least.
async function chooseLevel(tab, name) {
  const box = await tab.evaluate((label) => {
    const { left, top, width, height } = Array.from(document.querySelectorAll('#level label'))
      .find((each) => each.textContent === label).getBoundingClientRect();
    return { x: left + width / 2, y: top + height / 2, width, height };
  }, name);
  assert.ok(box.width >= 44 && box.height >= 44, `the target of ${name}: ${box.width} by ${box.height} pixels`);
  await tab.mouse.click(box.x, box.y);
}

// Returns the level checked on the page's control, and what the page's
// storage keeps.
function levelKept(tab) {
  return tab.evaluate(() => [document.querySelector('#level input:checked').value,
    localStorage.getItem('tictactoe.computer')]);
}

// Plays against the computer from the menu, to a draw, which only a
// computer that blocks every row can force on these moves: the centre
// against a corner, the threatened top row blocked, and then the left
// column and the middle row; the last empty cell ends it. Runs midway
// after the computer's first move.
async function drawImpossible(tab, midway) {
  await enter(tab, '1');
  await waitForLast(tab, DIALOGUE.name);
  await enter(tab, 'Ann');
  const turn = "Ann 's Turn.";
  for (const [move, board] of [['1', 'X   O    '], ['2', 'XXO O    '], ['7', 'XXOOO X  ']]) {
    await waitForLast(tab, [turn, PROMPT]);
    await enter(tab, move);
    await waitForScreen(tab, pass(board, turn));
    if (move === '1') {
      await midway();
    }
  }
  await enter(tab, '6');
  const lines = await waitFor(tab, (shown) => shown.at(-1) === PROMPT && /^XXOOOXX( O|O )$/.test(cellsShown(shown)),
    'the computer\'s last move, in the last two cells');
  await enter(tab, String(cellsShown(lines).lastIndexOf(' ') + 1));
  await waitForLast(tab, ['Game is Draw.', AGAIN]);
}

test(`the computer at Impossible, chosen on the page's control${SITE ? ' and kept after a reload' : ''}, blocks ` +
  'a threatened row, and at play again, to the end of a game in which Easy is chosen; the score counts both games',
{ skip: UNTIMED }, async () => {
  const { tab } = await openPage();
  try {
    await waitForScreen(tab, MENU);
    await chooseLevel(tab, 'Impossible');
    // A choice made before the page's module has come is kept once it has.
    assert.deepEqual(await poll(() => levelKept(tab), ([, kept]) => kept === 'impossible'),
      ['impossible', 'impossible']);
    await tab.waitForFunction(() => document.activeElement.id === 'entry', { timeout: WAIT_MS });
    if (SITE) {
      await tab.goto(pageUrl);
      await waitForScreen(tab, MENU);
      // The page's module checks the level kept once it has come.
      assert.deepEqual(await poll(() => levelKept(tab), ([checked]) => checked === 'impossible'),
        ['impossible', 'impossible']);
    }
    for (const [score, midway] of [['X 0 · Draws 1 · O 0', () => {}], ['X 0 · Draws 2 · O 0',
      () => chooseLevel(tab, 'Easy')]]) {
      await drawImpossible(tab, midway);
      assert.equal(await tab.$eval('#score', (element) => element.textContent), score);
      await waitForLogged(tab, score);
      await tab.keyboard.press('Enter');
      await waitForScreen(tab, MENU);
    }
    // The arrow keys move the choice too.
    await tab.evaluate(() => document.querySelector('#level input:checked').focus());
    await tab.keyboard.press('ArrowRight');
    assert.deepEqual(await levelKept(tab), ['medium', 'medium']);
  } finally {
    await tab.evaluate(() => localStorage.removeItem('tictactoe.computer'));
  }
});

// Returns the page's element that has the keyboard: the value of a radio
// of the computer's level, or the id of any other element.
function focused(tab) {
  return tab.evaluate(() => (document.activeElement.name === 'level' ? document.activeElement.value
    : document.activeElement.id));
}

test('the computer\'s level by the keys alone: Tab from the entry field reaches the choice, the arrows move it ' +
  'there, to Impossible and back, and a click then gives the keyboard back to the game', { skip: UNTIMED }, async () => {
  const { tab } = await openPage();
  try {
    await waitForScreen(tab, MENU);
    await tab.evaluate(() => localStorage.removeItem('tictactoe.computer'));
    await tab.goto(pageUrl);
    await waitForScreen(tab, MENU);
    // The level is kept in storage once the page's module has come.
    assert.ok(await started(tab));
    await tab.waitForFunction(() => document.activeElement.id === 'entry', { timeout: WAIT_MS });
    await tab.keyboard.press('Tab');
    assert.equal(await focused(tab), 'easy');
    for (const [key, level] of [['ArrowRight', 'medium'], ['ArrowRight', 'impossible'], ['ArrowLeft', 'medium'],
      ['ArrowLeft', 'easy']]) {
      await tab.keyboard.press(key);
      // The page's answer, the level stored; then a frame and a task of the
      // page's, in which a handler of the key's click would have given the
      // entry field the focus.
      await tab.waitForFunction((chosen) => localStorage.getItem('tictactoe.computer') === chosen,
        { timeout: WAIT_MS }, level);
      await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0))));
      assert.deepEqual([...await levelKept(tab), await focused(tab)], [level, level, level], `after ${key}`);
    }
    await chooseLevel(tab, 'Impossible');
    await tab.waitForFunction(() => document.activeElement.id === 'entry', { timeout: WAIT_MS });
    assert.deepEqual(await levelKept(tab), ['impossible', 'impossible']);
    await enter(tab, '1');
    await waitForLast(tab, DIALOGUE.name);
  } finally {
    await tab.evaluate(() => localStorage.removeItem('tictactoe.computer'));
  }
});

// Notes, as the page is read and before its scripts run, each row of the
// screen that its HTML paints, with the box of its text
// (window.paintedRows): the elements that the game's screens are drawn
// into.
function notePainted() {
  document.addEventListener('readystatechange', () => {
    if (document.readyState === 'interactive' && window.paintedRows === undefined) {
      window.paintedRows = Array.from(document.querySelectorAll('#screen > div'));
      window.paintedBoxes = window.paintedRows.map((row) => {
        const text = document.createRange();
        text.selectNodeContents(row);
        return text.getBoundingClientRect().toJSON();
      });
    }
  });
}

// Resolves to what the rows painted by the page's HTML (see notePainted)
// are now: for each, whether it is still the screen's row, its text, and
// its box then and now.
function paintedNow(tab) {
  return tab.evaluate(() => window.paintedRows.map((row, index) => {
    const text = document.createRange();
    text.selectNodeContents(row);
    return { kept: document.querySelectorAll('#screen > div')[index] === row, line: row.textContent.trimEnd(),
      then: window.paintedBoxes[index], now: text.getBoundingClientRect().toJSON() };
  }));
}

test('the menu painted by the page\'s HTML is the screen that the game draws: its rows stay, where they were painted, ' +
  'on a desk\'s and a phone\'s width', { skip: UNTIMED || RUNS_FIRST }, async () => {
  for (const width of [1024, 360]) {
    const { tab } = await openPage(width, 700, null, notePainted);
    await waitForScreen(tab, MENU);
    await poll(() => tab.evaluate(() => document.querySelector('#screen .cursor') !== null), Boolean);
    const rows = await paintedNow(tab);
    assert.deepEqual(rows.map(({ kept, line }) => [kept, line]), MENU.map((line) => [true, line]), `${width} wide`);
    for (const [number, { then, now }] of rows.entries()) {
      for (const edge of ['left', 'top', 'right', 'bottom']) {
        assert.ok(Math.abs(then[edge] - now[edge]) <= 1, `${width} pixels wide, line ${number + 1}'s ${edge}: ` +
          `painted at ${then[edge]}, shown at ${now[edge]}`);
      }
    }
  }
});

// Notes, as the page is read and its start has run, what has the keyboard
// (window.focusedAtRead): before the browser has drawn a frame.
function noteFocusAtRead() {
  document.addEventListener('readystatechange', () => {
    if (document.readyState === 'interactive') {
      window.focusedAtRead = document.activeElement?.id ?? null;
    }
  });
}

test('the game has the keyboard as soon as the page is read: keys typed the moment it has loaded reach it',
  { skip: UNTIMED || RUNS_FIRST }, async () => {
    const { tab } = await openPage(1024, 768, null, noteFocusAtRead);
    assert.equal(await tab.evaluate(() => window.focusedAtRead), 'entry');
    await enter(tab, '2');
    await waitForLast(tab, DIALOGUE.xName);
  });

test('the page asks for nothing but its own files, at its opening and during a game', { skip: SEES_REQUESTS || UNTIMED },
  async () => {
    const { tab, foreign } = await openPage(undefined, undefined, null, null, true);
    await startTwoPlayers(tab);
    await enter(tab, '5');
    await waitForScreen(tab, pass('    X    ', "Bob's Turn."));
    assert.deepEqual(foreign, []);
  });

// Why a case runs on the site alone: the one-file page has no file to hold
// back.
const SITE_ONLY = SITE ? false : 'the one-file page has no file of its own to hold back';

// How long the host holds the page's module and the game's worker's
// script back, in milliseconds: as a slow network does, and long enough
// for a whole game to be typed before either has come, in every browser.
const HELD_MS = 3000;

// Resolves to a host of the site that holds its page's module and its
// game's worker's script back (HELD_MS each), as a slow network does, and
// the tab of a fresh page opened on it (as the phone given, if any),
// which the test has before either has come: the page's start has run,
// its menu painted, and the game has not drawn. close() closes the host.
async function openHeldSite(phone = null) {
  const held = Object.fromEntries([['page', '.js'], ['game-worker', '.js']]
    .map(([base, extension]) => [contentNamed(pagePath, base, extension), HELD_MS]));
  const host = await serve(pagePath, { held, changePage: WEBDRIVER ? withErrorWatcher : null });
  try {
    const { tab } = await openPage(1024, 768, phone, null, false, { url: host.url, until: 'domcontentloaded' });
    await tab.waitForFunction(() => document.activeElement?.id === 'entry', { timeout: WAIT_MS });
    return { tab, close: () => host.close() };
  } catch (error) {
    await host.close();
    throw error;
  }
}

// Resolves to true once the page has started: its module has drawn the
// game's screen, with its cursor, and a frame and a task have passed.
function started(tab) {
  return tab.evaluate(() => new Promise((resolve) => {
    const check = () => {
      if (document.querySelector('#screen .cursor') === null) {
        setTimeout(check, 20);
        return;
      }
      requestAnimationFrame(() => setTimeout(() => resolve(true), 0));
    };
    check();
  }));
}

describe('the site with its page\'s module and its worker held back', { skip: SITE_ONLY || UNTIMED }, () => {
  // A click below the menu, where a click only gives the game the
  // keyboard, or a tap there on a phone, as the page arrives; then a whole
  // two-player game typed at once, line by line.
  for (const [how, phone] of [['a click', null], ['a tap', PHONE]]) {
    test(`${how} below the menu as the page arrives keeps the keys with the game: a whole game typed at once ` +
      'plays to its win', { skip: phone ? PHONE_ONLY : false }, async () => {
      const { tab, close } = await openHeldSite(phone);
      try {
        const { x, y } = await tab.evaluate(() => {
          const { left, top, height } = document.querySelector('#screen > div').getBoundingClientRect();
          return { x: left + 30, y: top + 7.5 * height };
        });
        await (phone ? tab.touchscreen.tap(x, y) : tab.mouse.click(x, y));
        for (const line of ['2', 'Ann', 'Bob', ...ANN_WINS.map(({ move }) => move)]) {
          await enter(tab, line);
        }
        assert.equal(await tab.evaluate(() => document.querySelector('#screen .cursor') !== null), false,
          'the page had started before the game was typed');
        assert.equal(await focused(tab), 'entry', 'the click left the keyboard elsewhere');
        await waitForScreen(tab, [...drawing(ANN_WINS_BOARDS[5]), 'AnnWon The Game.', AGAIN]);
      } finally {
        await close();
      }
    });
  }

  test('Impossible chosen on the level\'s control as the page arrives is the computer\'s once the page has started, ' +
    'and kept', async () => {
    const { tab, close } = await openHeldSite();
    try {
      await chooseLevel(tab, 'Impossible');
      assert.ok(await started(tab));
      assert.deepEqual(await levelKept(tab), ['impossible', 'impossible']);
      await drawImpossible(tab, () => {});
    } finally {
      await tab.evaluate(() => localStorage.removeItem('tictactoe.computer'));
      await close();
    }
  });

  test('a Tab pressed as the page arrives keeps the keyboard on the level\'s control once the page has started',
    async () => {
      const { tab, close } = await openHeldSite();
      try {
        await tab.keyboard.press('Tab');
        assert.equal(await focused(tab), 'easy');
        assert.ok(await started(tab));
        assert.equal(await focused(tab), 'easy', 'the page\'s start took the keyboard from the level');
      } finally {
        await close();
      }
    });
});

// The rest play the one-file page alone: the site runs the same script.
describe('the one-file page', { skip: PAGE_ONLY }, () => {
  test('its policy refuses an inline script that the build did not make, and the page plays on', async () => {
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-planted-'));
    try {
      const copy = path.join(folder, path.basename(pagePath));
      fs.writeFileSync(copy, fs.readFileSync(pagePath, 'utf8')
        .replace('</body>', '<script>document.title = "planted";</script>\n</body>'));
      const { tab } = await openPage();
      // The page opened first settles before it is left, as a game's start
      // cut off by the leaving may tell its failure in the console.
      await waitForScreen(tab, MENU);
      await tab.goto(pathToFileURL(copy).href);
      await waitForScreen(tab, MENU);
      assert.equal(await tab.evaluate(() => document.title), 'tictactoe', 'the planted script ran');
      if (WEBDRIVER) {
        pageErrors.push(...await tab.errors());
      }
      const refusals = await poll(() => pageErrors.filter((error) => error.includes(POLICY_REFUSED)),
        (found) => found.length > 0);
      assert.match(refusals.join('\n'), /script-src/, 'the refusal of the planted script');
      // The browser's own report of it, where it has one.
      assert.deepEqual(pageErrors.filter((error) => !/policy|Content.Security.Policy/i.test(error)), []);
      pageErrors.length = 0;
    } finally {
      fs.rmSync(folder, { recursive: true, force: true });
    }
  });

  describe('by keyboard, read off the screen and by a screen reader', { skip: UNTIMED }, () => {
    test('a computer game to its end, the person taking the first empty cell', async () => {
      const { tab } = await openPage();
      await waitForScreen(tab, MENU);
      await enter(tab, '1');
      await waitForLast(tab, DIALOGUE.name);
      await enter(tab, 'Ann');
      const ended = (lines) => lines[lines.length - 1] === AGAIN;
      const marks = (lines) => cellsShown(lines).replace(/ /g, '').length;
      // The marks on the board once the person's last move is made: the next
      // pass shows more, the computer's answer among them.
      let marksMoved = -1;
      for (;;) {
        const lines = await waitFor(tab, (shown) => ended(shown) ||
          (shown[shown.length - 1] === PROMPT && marks(shown) > marksMoved), 'the next pass or the end');
        if (ended(lines)) {
          assert.match(lines[lines.length - 2], /^(Ann Won The Game!|Computer Won The Game\.|Game is Draw\.)$/);
          break;
        }
        assert.equal(lines[lines.length - 2], "Ann 's Turn.");
        marksMoved = marks(lines) + 1;
        await enter(tab, String(cellsShown(lines).indexOf(' ') + 1));
      }
    });

    test('Backspace, a taken cell and a cell out of range at a terminal', async () => {
      const { tab } = await openPage();
      await toFirstMove(tab);
      await tab.keyboard.type('7');
      await tab.keyboard.press('Backspace');
      await enter(tab, '5');
      await waitForScreen(tab, pass('    X    ', "Bob's Turn."));
      await enter(tab, '5');
      await waitForLast(tab, [`${PROMPT}5`, 'Please Select An Empty Position.', PROMPT]);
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
      await toFirstMove(tab);
    });

    test('Ctrl-D on an empty line ends the game, on a phone-sized screen read aloud', async () => {
      const { tab } = await openPage(360, 640);
      await waitForScreen(tab, MENU);
      assert.ok(await screenFits(tab), 'the screen is wider than the window');
      await enter(tab, '2');
      await waitForLast(tab, DIALOGUE.xName);
      // Whether the browser's own Ctrl-D (bookmarking the page) was kept
      // from running, as the page's keyboard asks, once the page's handler
      // has had the key.
      await tab.evaluate(() => document.addEventListener('keydown', (event) => {
        window.ctrlDPrevented = event.defaultPrevented;
      }));
      await ctrlD(tab);
      await waitForScreen(tab, [...MENU, '2', DIALOGUE.xName, AGAIN]);
      assert.equal(await tab.evaluate(() => window.ctrlDPrevented), true, 'the browser\'s own Ctrl-D ran too');
      // What a screen reader reads: the page's log of the game's lines.
      await tab.waitForFunction((line) => document.querySelector('[role="log"]')?.textContent.includes(line),
        { timeout: WAIT_MS }, AGAIN);
    });

    test('Ctrl-D after typed text sends it without a line end; after the end of input, a fresh game',
      async () => {
        const { tab } = await openPage();
        await waitForScreen(tab, MENU);
        await enter(tab, '2');
        await waitForLast(tab, DIALOGUE.xName);
        await tab.keyboard.type('Ann');
        await ctrlD(tab);
        await enter(tab, 'Bob');
        await waitForLast(tab, DIALOGUE.oName);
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

    test('Backspace rubs characters off the screen, whatever their width; the cursor stands after the entry',
      async () => {
        const { tab } = await openPage();
        await waitForScreen(tab, MENU);
        for (const [index, [prompt, typed, rubbed, then, before]] of RUBBED_OUT.entries()) {
          await waitForLast(tab, prompt);
          await tab.keyboard.type(typed);
          await waitForText(tab, `${before}${typed}`);
          if (index === 0) {
            assert.equal(await tab.$$eval('#screen .cursor', (cursors) => cursors.length), 1, 'no cursor shown');
          }
          for (let count = 0; count < rubbed; count++) {
            await tab.keyboard.press('Backspace');
          }
          await tab.keyboard.type(then);
          await waitForLast(tab, `${before}${[...typed].slice(0, -rubbed).join('')}${then}`);
          await tab.keyboard.press('Enter');
        }
        await waitForScreen(tab, pass(EMPTY, "Ann's Turn."));
      });

    test('a screen reader hears every line of two games as they come, the board as its marks, and the score',
      async () => {
        const { tab } = await openPage();
        await waitForScreen(tab, MENU);
        // Each line added to the page's live log, from its opening on.
        await tab.evaluate(() => {
          const log = document.querySelector('[role="log"][aria-live]');
          window.heard = [...log.children].map((line) => line.textContent);
          new MutationObserver((changes) => changes.forEach((change) => change.addedNodes.forEach((line) => {
            window.heard.push(line.textContent);
          }))).observe(log, { childList: true });
        });
        // Resolves once the log holds count lines.
        const heardUpTo = (count) => tab.waitForFunction((lines) => window.heard.length >= lines, { timeout: WAIT_MS },
          count);
        // Each entry of a game, typed once the game waits for it: once the
        // log has told its prompt.
        const entries = ['Ann', 'Bob', ...ANN_WINS.flatMap(({ move }, number) => (number === 1 ? ['1', move] : [move]))];
        for (const game of [1, 2]) {
          const expected = annWinsHeard(game);
          const before = expected.length * (game - 1);
          const prompts = expected.flatMap((line, index) =>
            ([DIALOGUE.xName, DIALOGUE.oName, PROMPT].includes(line) ? [before + index + 1] : []));
          await waitForScreen(tab, MENU);
          await enter(tab, '2');
          for (const [number, entry] of entries.entries()) {
            await heardUpTo(prompts[number]);
            await enter(tab, entry);
          }
          await waitForLast(tab, AGAIN);
          await heardUpTo(before + expected.length);
          if (game === 1) {
            await tab.keyboard.press('Enter');
          }
        }
        assert.deepEqual(await tab.evaluate(() => window.heard), [...annWinsHeard(1), ...annWinsHeard(2)]);
        assert.equal(await tab.$eval('#log', (log) => log.children.length), annWinsHeard(2).length,
          'the log holds more than the game in play');
        assert.equal(await tab.$eval('#terminal', (terminal) => terminal.getAttribute('aria-hidden')), 'true',
          'the screen\'s strokes are read too');
      });

    test('a window that changes size, as a phone turned or a keyboard opened, refits the screen and its text',
      async () => {
        const { tab } = await openPage();
        await waitForScreen(tab, MENU);
        // Each window's size, and the text's size at which 40 columns fit it.
        for (const [width, height, pixels] of [[360, 640, 14], [640, 360, 16], [360, 320, 14], [320, 480, 12]]) {
          await tab.setViewport({ width, height });
          assert.ok(await poll(() => screenFits(tab), Boolean), `the screen fits a window ${width} pixels wide`);
          await waitForScreen(tab, MENU);
          // WebKit's window keeps a width of its own below some size. The
          // screen may fit a wider window before the page has refitted it.
          if (await tab.evaluate(() => document.documentElement.clientWidth) === width) {
            assert.equal(await poll(() => fontPixels(tab), (size) => size === pixels), pixels,
              `the text's size in a window ${width} pixels wide`);
          }
        }
      });

    test('a window whose width alone changes, then its height alone, rewraps the game: a long line wraps at the ' +
      'columns that fit, and the prompt\'s row stays in view', async () => {
      const { tab } = await openPage(1024, 768);
      await waitForScreen(tab, MENU);
      await enter(tab, '2');
      await waitForLast(tab, DIALOGUE.xName);
      let name = '';
      for (const [width, height, more] of [[700, 768, 70], [700, 160, 10]]) {
        await tab.setViewport({ width, height });
        // The page has taken the window's new size once its screen fits it.
        await poll(() => tab.evaluate(() => document.getElementById('screen').clientHeight), Boolean);
        name += 'n'.repeat(more);
        await tab.keyboard.type('n'.repeat(more));
        const columns = await tab.evaluate(() => {
          const screen = document.getElementById('screen');
          const probe = Object.assign(document.createElement('span'), { className: 'probe', textContent: '0'.repeat(10) });
          screen.append(probe);
          const { width: ten } = probe.getBoundingClientRect();
          probe.remove();
          return Math.floor(screen.clientWidth / (ten / 10));
        });
        const line = `${DIALOGUE.xName}${name}`;
        const wrapped = Array.from({ length: Math.ceil(line.length / columns) },
          (_, row) => line.slice(row * columns, (row + 1) * columns));
        await waitForLast(tab, wrapped);
        const inView = await tab.evaluate(() => {
          const { top, bottom } = document.querySelector('#screen .cursor').getBoundingClientRect();
          const screen = document.getElementById('screen').getBoundingClientRect();
          return top >= screen.top && bottom <= Math.min(screen.bottom, window.innerHeight);
        });
        assert.ok(inView, `the prompt's row is out of view in a window ${width} by ${height}`);
      }
    });

    test('no accessibility rule broken at the menu or during a game', async () => {
      const { tab } = await openPage();
      await waitForScreen(tab, MENU);
      assert.deepEqual(await accessibilityViolations(tab), [], 'at the menu');
      await toFirstMove(tab);
      assert.deepEqual(await accessibilityViolations(tab), [], 'during a game');
    });
  });

  describe('by taps and clicks', { skip: UNTIMED }, () => {
    test('clicks play the menu, the board\'s cells and the next game as typing would', async () => {
      const { tab } = await openPage();
      await playByTaps(tab, false);
    });

    test('a double tap answers once: on a cell, where the game then asks for the next, and on the next game\'s ' +
      'menu line, where a tap at a game\'s end has started it', async () => {
      const { tab } = await openPage();
      await toFirstMove(tab);
      await enter(tab, '1');
      await waitForScreen(tab, pass(ANN_WINS_BOARDS[1], "Bob's Turn."));
      // Bob's cell 4, the second tap once Ann's prompt is read.
      await doubleTap(tab, await pointAt(tab, ...CELL_AT[4]), 'prompt read');
      await stillShows(tab, pass(ANN_WINS_BOARDS[2], "Ann's Turn."));
      for (const move of '253') {
        await enter(tab, move);
      }
      await waitForLast(tab, ['AnnWon The Game.', AGAIN]);
      // At the end, where the next game's menu will show its second line,
      // the second tap once that menu is shown.
      await doubleTap(tab, await pointAt(tab, 1, 5), 'menu shown');
      await stillShows(tab, MENU);
    });
  });

  describe('on a phone', { skip: PHONE_ONLY || UNTIMED }, () => {
    test('a phone plays by taps, its keyboard a number pad where a number is asked',
      async () => {
        const { tab } = await openPage(0, 0, PHONE);
        await playByTaps(tab, true);
      });

    test('a phone opens the page with nothing on it moved: no layout shift as its screen is first drawn',
      async () => {
        const { tab } = await openPage(0, 0, PHONE);
        await waitForScreen(tab, MENU);
        await poll(() => tab.evaluate(() => document.querySelector('#screen .cursor') !== null), Boolean);
        const shifts = await tab.evaluate(() => new Promise((resolve) => {
          const seen = [];
          const observer = new PerformanceObserver((list) => seen.push(...list.getEntries()));
          observer.observe({ type: 'layout-shift', buffered: true });
          setTimeout(() => resolve([...seen, ...observer.takeRecords()].map(({ value, sources }) =>
            `${value} ${sources.map(({ node }) => node?.id ?? node?.nodeName).join(', ')}`)), 500);
        }));
        assert.deepEqual(shifts, []);
      });

    test('a phone: a tap takes the keyboard, and a hint says so until the first key',
      async () => {
        const { tab, keyboard } = await openOnPhone();
        assert.equal(await tab.evaluate(() => document.activeElement.id), 'entry', 'the tap gave no field the keyboard');
        const hint = () => tab.$eval('#hint', (element) => (element.hidden ? '' : element.textContent));
        assert.equal(await hint(), 'Tap to type.');
        assert.ok(!(await tab.$eval('#screen', (rows) => rows.textContent.includes('Tap'))), 'the hint is in the game');
        await keyboard.typeLater('2');
        assert.equal(await hint(), '', 'the hint stays after the first key');
      });

    test('a phone\'s soft keyboard plays a whole game, each character reaching the game once',
      async () => {
        const { tab, keyboard } = await openOnPhone();
        assert.equal(await fontPixels(tab), 16, 'the text\'s size 412 pixels wide');
        for (const [typing, text, lineEnd, shown] of SOFT_KEYBOARD_GAME) {
          await keyboard[typing](text);
          if (lineEnd !== null) {
            await keyboard[lineEnd]();
          }
          if (shown !== null) {
            await waitForLast(tab, shown);
          }
        }
      });

    test('a phone 320 pixels wide shows the board unwrapped; with its keyboard open, the line typed',
      async () => {
        const narrow = { ...PHONE, viewport: { ...PHONE.viewport, width: 320, height: 640 } };
        const { tab } = await openPage(0, 0, narrow);
        await toFirstMove(tab);
        assert.equal(await fontPixels(tab), 12, 'the text\'s size 320 pixels wide');
        // The soft keyboard takes about half the height.
        await tab.setViewport({ ...narrow.viewport, height: 320 });
        await tab.keyboard.type('7');
        await waitForLast(tab, `${PROMPT}7`);
        const shown = await tab.$$eval('#screen > div', (rows) => rows.filter((row) => {
          const { top, bottom } = row.getBoundingClientRect();
          return top >= 0 && bottom <= window.innerHeight;
        }).map((row) => row.textContent.trimEnd()));
        assert.ok(shown.includes(`${PROMPT}7`), `the prompt and its entry are out of view: ${shown.join(' | ')}`);
      });

  });

  describe('with a script of the test\'s run before the page\'s', { skip: RUNS_FIRST || UNTIMED }, () => {
    test('where the browser lacks Uint8Array.fromBase64, the game\'s worker decodes its WebAssembly itself',
      async () => {
        const { tab } = await openPage(1024, 768, null, inWorkers('delete Uint8Array.fromBase64;'));
        await toFirstMove(tab);
      });

    for (const [what, prepare, line] of FAILING_PAGES) {
      test(`${what}: the page says so in a line`, async () => {
        const { tab } = await openPage(1024, 768, null, prepare);
        await waitForText(tab, `${line} Reload to try again.`);
        await waitForLogged(tab, `${line} Reload to try again.`);
        // The page's own console error, with what stopped it.
        assert.equal(pageErrors.length, 1, pageErrors.join('\n'));
        assert.match(pageErrors[0], /^console: /);
        pageErrors.length = 0;
      });
    }
  });

  describe('timed, with the CPU slowed down', { skip: SLOWS_CPU || TIMED_APART }, () => {
    test('a paste of 2,000 bad entries and a good one leaves the page alive, and the good one is taken',
      async () => {
        const { tab } = await openPage();
        await toFirstMove(tab);
        // At a third of the speed, a timer set before the paste must fire
        // within 200 ms: the game works through the paste in its worker,
        // and the page's thread only shows what it writes.
        await (await tab.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: 3 });
        await paste(tab, `${'0\n'.repeat(2000)}5\n`, true);
        await tab.waitForFunction(() => window.timerLate !== undefined, { timeout: WAIT_MS });
        const late = await tab.evaluate(() => window.timerLate);
        assert.ok(late < 200, `a timer set before the paste fired ${late.toFixed(0)} ms late`);
        await waitFor(tab, (lines) => lines.join('\n') === pass('    X    ', "Bob's Turn.").join('\n'),
          'the board after the good entry', 60000);
      });
  });
});
