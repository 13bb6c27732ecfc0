// The game's first screen shown before the game has written it, without a
// browser: a game's display on xterm.js's terminal without a screen, given
// the screen that the page's build recorded, and the game's own output
// written after it, alike or not; and the lines typed before the game's
// screen was there, taken by its first read.
//
// Usage: node --test tests/page/first_screen_test.mjs
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { GameDisplay } from '../../web/page/game_display.js';
import { PlayLoop } from '../../web/page/play_loop.js';
import { TEXTS } from '../../web/page/game_screen.js';
import { TestScreen, openTerminal, screen } from './headless_input.mjs';

const encoder = new TextEncoder();
const MENU = `${TEXTS.menu.join('\n')}\n`;

// Returns a display on a terminal of its own, shown the first screen
// given, with a record of what the terminal was given to write and the
// lines told.
function shownFirst(firstScreen) {
  const terminal = openTerminal(80);
  const writes = [];
  const write = terminal.write.bind(terminal);
  terminal.write = (data, ...rest) => {
    writes.push(data);
    return write(data, ...rest);
  };
  const told = [];
  const display = new GameDisplay(terminal, { value: '', inputMode: '' }, (line) => told.push(line),
    encoder.encode(firstScreen));
  return { terminal, writes, told, display };
}

// Writes text as the game's output, in the parts that cut makes of its
// bytes.
function writeInParts(display, text, cut) {
  for (const part of cut(encoder.encode(text))) {
    display.write(part);
  }
}

// Ways to cut the game's output into writes: whole, a byte at a time,
// and at the end of the first screen and in the middle of the next line.
const CUTS = [
  ['in one write', (bytes) => [bytes]],
  ['a byte at a time', (bytes) => Array.from(bytes, (byte) => Uint8Array.of(byte))],
  ['cut at the end of the first screen and after it', (bytes) =>
    [bytes.subarray(0, MENU.length), bytes.subarray(MENU.length, MENU.length + 3), bytes.subarray(MENU.length + 3)]],
];

describe('a game that writes the first screen shown', () => {
  for (const [how, cut] of CUTS) {
    test(`${how}: the terminal has it once, and the log hears it once`, async () => {
      const { terminal, writes, told, display } = shownFirst(MENU);
      assert.deepEqual(await screen(terminal), TEXTS.menu, 'shown before the game wrote it');
      writeInParts(display, `${MENU}2`, cut);
      display.write(encoder.encode('\nNext:'));
      assert.deepEqual(await screen(terminal), [...TEXTS.menu, '2', 'Next:']);
      assert.equal(writes.join('').split(TEXTS.menu[0]).length, 2, 'the first screen written twice');
      assert.deepEqual(told, [...TEXTS.menu, '2']);
    });
  }

  test('and reads: its read waits for a line, as without a first screen', async () => {
    const { display } = shownFirst(MENU);
    display.write(encoder.encode(MENU));
    const read = display.read(10);
    display.input.enter('1');
    assert.equal(Buffer.from(await read).toString(), '1\n');
  });
});

// Games whose output is not the first screen shown, each with what it
// writes before it reads.
const OTHER_GAMES = [
  ['a menu of other words', MENU.replace('Computer', 'Machine')],
  ['one more line before the menu', `Hello.\n${MENU}`],
  ['a menu with no line end after it', MENU.slice(0, -1)],
  ['a menu left unfinished', MENU.slice(0, 12)],
  ['nothing', ''],
];

describe('a game whose first screen differs from the one shown', () => {
  for (const [what, written] of OTHER_GAMES) {
    test(`${what}: the terminal and the log are the game's own`, async () => {
      const { terminal, told, display } = shownFirst(MENU);
      display.write(encoder.encode(written));
      // Its first read, which tells the line that it leaves unended, if
      // any: what it wrote is all it writes first.
      display.read(10);
      await Promise.resolve();
      const expected = openTerminal(80);
      expected.write(written);
      assert.deepEqual(await screen(terminal), await screen(expected));
      const lines = written.split('\n').filter((line) => line !== '');
      assert.deepEqual(told.slice(told.lastIndexOf(null) + 1), lines);
    });
  }

  test('after the first screen alike: once shown whole, what follows is written as it comes', async () => {
    const { terminal, display } = shownFirst(MENU);
    display.write(encoder.encode(`${MENU}X`));
    display.read(10);
    assert.deepEqual(await screen(terminal), [...TEXTS.menu, 'X']);
  });
});

test('what is typed before the game\'s screen is there waits for its first read, shown after the first screen',
  async () => {
    const view = new TestScreen(80, 12, TEXTS.menu);
    const field = { value: '2\nAnn', inputMode: '' };
    const game = {
      attach(attached) {
        this.screen = attached;
      },
      openScreen: (shown) => shown.terminal(),
    };
    const games = { current: game };
    const play = new PlayLoop({ view, field, tell: () => {} }, games, encoder.encode(MENU));
    play.playForever(new Promise(() => {}));
    assert.deepEqual(await view.lines(), [...TEXTS.menu, '2', 'Ann']);
    game.screen.write(encoder.encode(MENU));
    assert.equal(Buffer.from(await game.screen.read(100)).toString(), '2\n');
    game.screen.write(encoder.encode(TEXTS.xName));
    assert.deepEqual(await view.lines(), [...TEXTS.menu, '2', `${TEXTS.xName}Ann`]);
    assert.equal(field.value, 'Ann');
  });

test('ahead of the game\'s first read, the first screen\'s prompt takes taps and a number pad, until a line is typed ' +
  'for it or the input ends; then the game\'s read takes the prompt', async () => {
  for (const [what, typed, awaited] of [['nothing typed', null, 'menu'], ['a line typed', '2\n', null],
    ['the input ended', '', null]]) {
    const field = { value: '', inputMode: '' };
    const display = new GameDisplay(openTerminal(80), field, () => {}, encoder.encode(MENU));
    if (typed !== null) {
      field.value = typed;
      display.input.edited();
      if (typed === '') {
        display.input.endOfInput();
      }
    }
    assert.deepEqual([display.awaited, field.inputMode], [awaited, 'numeric'], what);
  }
  const { display, told } = shownFirst(MENU);
  display.write(encoder.encode(`${MENU}Name:`));
  display.read(10);
  assert.deepEqual([display.awaited, told.at(-1)], [null, 'Name:'], 'at the game\'s read');
});
