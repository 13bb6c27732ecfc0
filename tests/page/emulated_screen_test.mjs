// The terminal of the game's worker, without a browser: what it tells the
// page after each write and each change of its size.
//
// Usage: node --test tests/page/emulated_screen_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { EmulatedScreen } from '../../web/game_worker/emulated_screen.js';
import { settled } from './headless_input.mjs';

test('the terminal tells every row at first, and then only those that a write or a new size changed', async () => {
  const told = [];
  const screen = new EmulatedScreen(6, 3, (drawn) => told.push(drawn));
  const written = async (text) => {
    told.length = 0;
    screen.write(text);
    await settled(screen.terminal);
    return told;
  };
  // Each row's cells without the empty ones at its end; a wide character's
  // second column is a cell of no width.
  assert.deepEqual(await written('ab 字'), [{ rows: [[0, [['a', 1], ['b', 1], [' ', 1], ['字', 2], ['', 0]]], [1, []],
    [2, []]], cursor: { row: 0, column: 5 } }]);
  assert.deepEqual(await written('\r\ncd'), [{ rows: [[1, [['c', 1], ['d', 1]]]], cursor: { row: 1, column: 2 } }]);
  assert.deepEqual(await written(''), [{ rows: [], cursor: { row: 1, column: 2 } }]);
  // At a new size, the rows that its text, laid out again, changed: the
  // first line's wide character on a row of its own, the top row gone.
  told.length = 0;
  screen.resize(4, 2);
  await settled(screen.terminal);
  assert.deepEqual(told, [{ rows: [[0, [['字', 2], ['', 0]]]], cursor: { row: 1, column: 2 } }]);
  assert.deepEqual(await written('\x1bc'), [{ rows: [[0, []], [1, []]], cursor: { row: 0, column: 0 } }]);
});
