// What the page reads off the game's screen, without a browser: the game's
// output read into lines, which prompt the game waits at, what a tap at a
// place of the screen answers, and what a screen reader hears of the
// game's lines, as a game's display tells them.
//
// Usage: node --test tests/page/game_screen_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { Speech, TEXTS, promptKind, readLines, tapAnswer } from '../../web/page/game_screen.js';
import { drawing } from './drawing.mjs';
import { openInput, written } from './headless_input.mjs';

// A position prompt's screen: a board with an X in the top left corner and
// an O in the middle of the left column, the turn line and the prompt.
const AT_MOVE = [...drawing('X  O     '), "Ann's Turn.", TEXTS.prompt];

test('the game\'s output is read into its lines and its prompt: cleared screens, cursor moves and colours left out',
  () => {
    const lines = [];
    let prompt = 'Ann:';
    for (const text of ['Se', 'lect\r\n\x1b[H\x1b[2JX\x1b[1;31mO\x1b[0m\n\x1b[2;1fa\x1b[?25hb\x1bc', 'Na', 'me:']) {
      const read = readLines(prompt, text);
      lines.push(...read.lines);
      prompt = read.prompt;
    }
    assert.deepEqual([lines, prompt], [['Ann:Select', '', '', 'XO', '', 'ab'], 'Name:']);
  });

test('a game\'s display tells its lines and each prompt that it waits at, and sets the keyboard to the prompt\'s',
  async () => {
    const opened = openInput(40);
    const { display, field, heard, input } = opened;
    const cases = [
      [`${TEXTS.menu.join('\n')}\n`, '1\n', 'menu', 'numeric', TEXTS.menu],
      ['Enter Your Name:', 'Ann\n', 'name', 'text', ['Enter Your Name:']],
      [`\nAnn's Turn.\n${TEXTS.prompt}`, '5\n', 'position', 'numeric', ["Ann's Turn.", TEXTS.prompt]],
      ['\nThe board.\nOdd:', '', null, 'text', ['The board.', 'Odd:']],
    ];
    for (const [output, typed, kind, keyboard, told] of cases) {
      heard.length = 0;
      written(opened, output);
      const read = display.read(10);
      await Promise.resolve();
      assert.deepEqual([display.awaited, field.inputMode, heard], [kind, keyboard, told], JSON.stringify(output));
      field.value = typed;
      input.edited();
      if (typed !== '') {
        await read;
        assert.equal(display.awaited, null);
      }
    }
  });

test('the prompt that the game waits at, from its last line and the line it has begun', () => {
  const cases = [
    [TEXTS.menu[2], '', 'menu'],
    ["Ann's Turn.", TEXTS.prompt, 'position'],
    ['Please Select An Empty Position.', TEXTS.prompt, 'position'],
    [TEXTS.menu[2], TEXTS.name, 'name'],
    ['', TEXTS.xName, 'name'],
    ['2', TEXTS.oName, 'name'],
    ['Please Select Valid Game Mode.', '', null],
    [TEXTS.menu[2], 'Select Game', null],
  ];
  for (const [lastLine, begun, kind] of cases) {
    assert.equal(promptKind(lastLine, begun), kind, JSON.stringify([lastLine, begun]));
  }
});

test('a tap on a drawn cell at a position prompt answers its number; on a bar, a rule or beside the board, nothing',
  () => {
    const taps = [
      [1, 3, 1], [0, 0, 1], [2, 5, 1], [1, 6, null], [0, 13, null], [3, 3, null], [4, 10, 5], [6, 12, 5],
      [5, 7, 5], [7, 10, null], [10, 19, 9], [8, 14, 9], [9, 20, null], [11, 3, null], [12, 3, null],
    ];
    for (const [line, column, answer] of taps) {
      assert.equal(tapAnswer('position', AT_MOVE, line, column), answer, `line ${line}, column ${column}`);
    }
  });

test('a tap answers the prompt that the game waits at, and nothing where it waits at none that a tap answers',
  () => {
    const menu = [...TEXTS.menu];
    const cases = [
      ['menu', menu, 0, 5, 1], ['menu', menu, 1, 0, 2], ['menu', menu, 1, 39, 2], ['menu', menu, 2, 0, null],
      ['menu', [...menu, '7', 'Please Select Valid Game Mode.'], 0, 0, 1],
      ['name', AT_MOVE, 1, 3, null], [null, AT_MOVE, 1, 3, null], ['position', menu, 0, 3, null],
      ['position', menu, 2, 3, null], ['position', [...menu, '2', ...AT_MOVE], 5, 3, 1],
      ['position', [...menu, '2', ...AT_MOVE], 13, 19, 9],
      // The board's top scrolled away after many rejected entries.
      ['position', AT_MOVE.slice(2), 0, 3, null],
    ];
    for (const [kind, lines, line, column, answer] of cases) {
      assert.equal(tapAnswer(kind, lines, line, column), answer, JSON.stringify([kind, lines[line], column]));
    }
  });

test('a board is one only where each of its eleven lines stands as drawn', () => {
  const changes = [
    ['a rule a dash short', 3, '-'.repeat(19)],
    ['a row of cells after a word', 1, `Turn${drawing('XOX      ')[1]}`],
    ['a row of cells with a bar after it', 1, `${AT_MOVE[1].padEnd(18)}|`],
    ['a row of cells in place of a spacer', 0, AT_MOVE[1]],
  ];
  for (const [change, line, text] of changes) {
    const lines = AT_MOVE.with(line, text);
    assert.equal(tapAnswer('position', lines, 1, 3), null, change);
  }
});

test('a screen reader hears a board as its rows\' marks, and every other line but the empty ones as it stands',
  () => {
    const heard = [];
    const speech = new Speech((line) => heard.push(line));
    // As the game writes them: the spaces at their ends included.
    const lines = [...TEXTS.menu, '2', '', ...drawing('X  O     ').map((line) => line.padEnd(17)), "Ann's Turn.",
      '      |      |   ', 'Please Select An Empty Position. ', ...drawing('XXXOO    '), 'AnnWon The Game.'];
    lines.forEach((line) => speech.line(line));
    assert.deepEqual(heard.splice(0), [
      ...TEXTS.menu, '2', 'X, blank, blank', 'O, blank, blank', 'blank, blank, blank', "Ann's Turn.",
      'Please Select An Empty Position.', 'X, X, X', 'O, O, blank', 'blank, blank, blank', 'AnnWon The Game.',
    ]);
    // A board first, another at once after it, and one without its top line.
    const fresh = new Speech((line) => heard.push(line));
    [...drawing('X        '), ...drawing('X   O    '), 'Taken.', ...drawing('O        ').slice(1)]
      .forEach((line) => fresh.line(line));
    assert.deepEqual(heard.slice(0, 7), ['X, blank, blank', 'blank, blank, blank', 'blank, blank, blank',
      'X, blank, blank', 'blank, O, blank', 'blank, blank, blank', 'Taken.']);
    assert.ok(!heard.includes('O, blank, blank'), 'a board without its top line heard as a board');
  });
