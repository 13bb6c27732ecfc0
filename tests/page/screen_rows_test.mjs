// The page's screen's rows, without a browser: how a row's cells are drawn
// (its pieces), which rows a drawing of the worker's terminal changes, and
// a line of the page's own after the game's last.
//
// Usage: node --test tests/page/screen_rows_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { ScreenRows, rowPieces } from '../../web/page/screen_rows.js';

// Returns the cells of text, each character a column wide.
const narrow = (text) => Array.from(text, (character) => [character, 1]);
// Returns a piece of each kind.
const plain = (text) => ({ text, wide: false, cursor: false });
const wide = (text, cursor = false) => ({ text, wide: true, cursor });
const cursor = (text) => ({ text, wide: false, cursor: true });

test('a row is drawn as runs of text, a piece for each wide character and for the cursor', () => {
  const cases = [
    ['no cursor', narrow('ab'), null, [plain('ab')]],
    ['the cursor on a character', narrow('abc'), 1, [plain('a'), cursor('b'), plain('c')]],
    ['the cursor past the end', narrow('ab'), 4, [plain('ab  '), cursor(' ')]],
    ['the cursor just past the end', narrow('ab'), 2, [plain('ab'), cursor(' ')]],
    ['an empty cell', [['a', 1], ['', 1], ['b', 1]], null, [plain('a b')]],
    ['wide characters', [['a', 1], ['字', 2], ['', 0], ['字', 2], ['', 0], ['b', 1]], null,
      [plain('a'), wide('字'), wide('字'), plain('b')]],
    ['the cursor on a wide character\'s second column', [['字', 2], ['', 0], ['b', 1]], 1,
      [wide('字', true), plain('b')]],
    ['the cursor after a wide character', [['字', 2], ['', 0], ['b', 1]], 2, [wide('字'), cursor('b')]],
    ['a mark that joined nothing, in a cell of its own', [['\u0301', 0], ['a', 1]], null, [plain(' a')]],
    ['a combined character', [['e\u0301', 1], ['a', 1]], 0, [cursor('e\u0301'), plain('a')]],
  ];
  for (const [what, cells, column, pieces] of cases) {
    assert.deepEqual(rowPieces(cells, column), pieces, what);
  }
});

test('a drawing changes the rows told and those that the cursor left or reached; the lines read as drawn', () => {
  const rows = new ScreenRows(['Menu', 'Pick']);
  assert.deepEqual([rows.lines, rows.pieces(0), rows.pieces(5)], [['Menu', 'Pick'], [plain('Menu')], []]);
  assert.deepEqual(rows.draw({ rows: [[1, narrow('Go  ')]], cursor: { row: 1, column: 2 } }, 10), [1]);
  assert.deepEqual(rows.draw({ rows: [], cursor: { row: 1, column: 2 } }, 10), [], 'nothing moved');
  assert.deepEqual(rows.draw({ rows: [[3, narrow('x')]], cursor: { row: 1, column: 3 } }, 10), [1, 3]);
  assert.deepEqual(rows.draw({ rows: [[0, narrow('y')]], cursor: { row: 2, column: 0 } }, 10), [0, 1, 2]);
  assert.deepEqual(rows.lines, ['y', 'Go', '', 'x']);
  // Past a full row's end, the cursor stands on the row's last cell.
  rows.draw({ rows: [[2, narrow('abcd')]], cursor: { row: 2, column: 4 } }, 4);
  assert.deepEqual(rows.pieces(2), [plain('abc'), cursor('d')]);
});

test('a line of the page\'s own goes after the game\'s last, on a row of its own, the rows moving up at the bottom',
  () => {
    const cases = [
      ['after the lines painted', ['Menu', 'Pick'], null, ['Menu', 'Pick', 'Failed']],
      ['after the cursor\'s row', ['Select:'], { row: 0, column: 7 }, ['Select:', 'Failed']],
      ['on the cursor\'s row, at its start', ['Board', ''], { row: 1, column: 0 }, ['Board', 'Failed']],
      ['at the bottom', ['a', 'b', 'c'], { row: 2, column: 1 }, ['b', 'c', 'Failed']],
      ['with no rows but the last', ['a', 'b', 'c'], null, ['b', 'c', 'Failed']],
    ];
    for (const [what, lines, at, expected] of cases) {
      const rows = new ScreenRows(lines);
      if (at !== null) {
        rows.draw({ rows: [], cursor: at }, 10);
      }
      rows.append('Failed', 3);
      assert.deepEqual([rows.lines, rows.pieces(expected.length - 1)], [expected, [plain('Failed')]], what);
    }
  });
