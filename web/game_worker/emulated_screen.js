// The terminal that the page's screen shows, emulated in the game's worker
// by xterm.js's terminal without a renderer (@xterm/headless): it reads
// what the page writes to it (the game's output and the typed line, with
// their escape sequences, line wrapping and characters of every width, as
// the page's line input counts them), and after each write tells the page
// the rows of its screen that changed and where its cursor stands.
// The package's ES module, whose name its manifest does not give.
import { Terminal } from '@xterm/headless/lib-headless/xterm-headless.mjs';
import { UNICODE_WIDTHS } from '../page/cell_width.js';

// Returns the cells of a row of the terminal's buffer (an IBufferLine),
// each as [characters, width] ('' and 0 for the second column of a wide
// character, '' and 1 for an empty cell), without the empty cells at its
// end.
function rowCells(line, columns) {
  const cells = [];
  for (let column = 0; column < columns; column++) {
    const cell = line.getCell(column);
    cells.push([cell.getChars(), cell.getWidth()]);
  }
  while (cells.length > 0 && cells.at(-1)[0] === '' && cells.at(-1)[1] === 1) {
    cells.pop();
  }
  return cells;
}

export class EmulatedScreen {
  // A screen columns wide and rows high, whose changes go to drawn, called
  // with { rows, cursor }: rows, a list of [row, cells] for each row that
  // changed since the last call (every row at the first), and cursor,
  // { row, column }.
  constructor(columns, rows, drawn) {
    this.terminal = new Terminal({ cols: columns, rows, scrollback: 0, allowProposedApi: true,
      convertEol: true });
    this.terminal.unicode.register(UNICODE_WIDTHS);
    this.terminal.unicode.activeVersion = UNICODE_WIDTHS.version;
    this.drawn = drawn;
    // Each row's cells as last told, as JSON.
    // Stryker disable next-line ArrayDeclaration: a row told of nothing differs from every row's JSON alike.
    this.told = [];
  }

  // Writes text to the terminal; its changes are told once it has taken it.
  write(text) {
    this.terminal.write(text, () => this.tell());
  }

  // Makes the screen columns wide and rows high, and tells the rows that
  // its text, laid out again, changed.
  resize(columns, rows) {
    this.terminal.resize(columns, rows);
    this.write('');
  }

  // Tells drawn the rows changed since the last time, and the cursor.
  tell() {
    const buffer = this.terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < this.terminal.rows; row++) {
      const cells = rowCells(buffer.getLine(buffer.viewportY + row), this.terminal.cols);
      const json = JSON.stringify(cells);
      if (this.told[row] !== json) {
        this.told[row] = json;
        rows.push([row, cells]);
      }
    }
    this.told.length = this.terminal.rows;
    this.drawn({ rows, cursor: { row: buffer.cursorY, column: buffer.cursorX } });
  }
}
