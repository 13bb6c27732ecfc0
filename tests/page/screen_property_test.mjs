// The page's screen against its worker's terminal, tested by random outputs
// of the game (fast-check): its texts and boards, screen clears and resets,
// wide and combining characters, and lines longer than the screen, written
// in random pieces to the worker's terminal (xterm.js's without a
// renderer) on screens of random sizes. After every write the rows that the
// page draws from the terminal's messages, each message copied as a
// worker's is, must read as the terminal's own, and its cursor must stand
// after the text that the terminal has before its cursor.
//
// Usage: node --test tests/page/screen_property_test.mjs
// TICTACTOE_PROPERTY_RUNS sets the number of cases (500), and
// TICTACTOE_PROPERTY_SEED replays a failure's seed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import fc from 'fast-check';
import { EmulatedScreen } from '../../web/game_worker/emulated_screen.js';
import { TEXTS } from '../../web/page/game_screen.js';
import { ScreenRows } from '../../web/page/screen_rows.js';
import { drawing } from './drawing.mjs';
import { settled } from './headless_input.mjs';

// Characters of each width: ASCII, CJK, emoji, combining marks, the
// zero-width joiner.
const character = fc.oneof(fc.integer({ min: 0x20, max: 0x7e }), fc.integer({ min: 0x4e00, max: 0x4e40 }),
  fc.integer({ min: 0x1f600, max: 0x1f64f }), fc.integer({ min: 0x300, max: 0x36f }), fc.constant(0x200d))
  .map((codePoint) => String.fromCodePoint(codePoint));
const words = fc.array(character, { maxLength: 12 }).map((characters) => characters.join(''));
const output = fc.oneof(
  fc.constantFrom(...TEXTS.menu.map((line) => `${line}\n`), TEXTS.name, TEXTS.xName, TEXTS.oName, TEXTS.prompt,
    `${drawing('XO X  O  ').join('\n')}\n`, '\n', '\r\n', '\x1bc', '\x1b[2J\x1b[H', '\x1b[J', '\r\x1b[1A\x1b[3C'),
  words,
  fc.tuple(fc.constantFrom('a', '字', 'e\u0301'), fc.integer({ min: 20, max: 200 }))
    .map(([repeated, count]) => repeated.repeat(count)),
);

// Returns the text of the cells of a row of the terminal's (an
// IBufferLine) up to column, as it lays them out: each cell's characters,
// a space for an empty one or for a mark that joined nothing, which it
// gives a cell of its own, and nothing for a wide character's second.
function cellsText(line, column) {
  let text = '';
  for (let at = 0; at < column; at++) {
    const cell = line.getCell(at);
    const characters = cell.getChars();
    text += cell.getWidth() === 0 && characters === '' ? '' : (cell.getWidth() > 0 && characters) || ' ';
  }
  return text;
}

// Returns the lines of the terminal's screen, without the spaces at their
// ends.
function terminalLines({ terminal }) {
  const buffer = terminal.buffer.active;
  return Array.from({ length: terminal.rows }, (_, row) =>
    cellsText(buffer.getLine(buffer.viewportY + row), terminal.cols).trimEnd());
}

// Returns the text of a row's pieces before the cursor's, or null where it
// has none; and how many pieces are the cursor.
function beforeCursor(pieces) {
  const at = pieces.findIndex(({ cursor }) => cursor);
  return { before: at < 0 ? null : pieces.slice(0, at).map(({ text }) => text).join(''),
    cursors: pieces.filter(({ cursor }) => cursor).length };
}

test('the rows that the page draws from its worker\'s terminal are the terminal\'s, and so is its cursor', async () => {
  const runs = Number(process.env.TICTACTOE_PROPERTY_RUNS ?? 500);
  const seed = process.env.TICTACTOE_PROPERTY_SEED === undefined ? {}
    : { seed: Number(process.env.TICTACTOE_PROPERTY_SEED) };
  const scenario = fc.record({ columns: fc.integer({ min: 10, max: 80 }), rows: fc.integer({ min: 3, max: 30 }),
    writes: fc.array(output, { minLength: 1, maxLength: 16 }) });
  await fc.assert(fc.asyncProperty(scenario, async ({ columns, rows, writes }) => {
    // The rows' pieces as the page has drawn them: each row that a drawing
    // changed, drawn afresh.
    const page = new ScreenRows([]);
    const shown = Array.from({ length: rows }, () => []);
    const emulated = new EmulatedScreen(columns, rows, (drawn) => {
      for (const row of page.draw(structuredClone(drawn), columns)) {
        shown[row] = page.pieces(row);
      }
    });
    const joined = (pieces) => pieces.map((piece) => piece.text).join('');
    for (const [number, text] of writes.entries()) {
      emulated.write(text);
      await settled(emulated.terminal);
      const what = `after write ${number}`;
      assert.deepEqual(shown.map((pieces) => joined(pieces).trimEnd()), terminalLines(emulated), what);
      assert.deepEqual(page.lines, terminalLines(emulated), `${what}: the lines read`);
      const { cursorX, cursorY } = emulated.terminal.buffer.active;
      const cursorRow = beforeCursor(shown[cursorY]);
      const line = emulated.terminal.buffer.active.getLine(emulated.terminal.buffer.active.viewportY + cursorY);
      // Past a full row's end, the cursor stands on its last cell; on the
      // second column of a wide character, on that character.
      let column = Math.min(cursorX, columns - 1);
      column -= line.getCell(column).getWidth() === 0 && line.getCell(column).getChars() === '' ? 1 : 0;
      assert.deepEqual(cursorRow, { before: cellsText(line, column), cursors: 1 },
        `${what}: the cursor's row`);
      for (let row = 0; row < rows; row++) {
        if (row !== cursorY) {
          assert.equal(beforeCursor(shown[row]).cursors, 0, `${what}: a cursor on row ${row}`);
        }
      }
    }
  }), { numRuns: runs, verbose: true, includeErrorInReport: true, ...seed });
});
