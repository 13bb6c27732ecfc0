// The rows of the page's screen as the game's worker tells them (its
// terminal's cells, see web/game_worker/emulated_screen.js), and how each
// is drawn: runs of text, the characters two columns wide each in a piece
// of their own, and the cursor. It uses no part of a page.

// Returns the text that a cell of the terminal's shows ([characters,
// width]): its characters, a space for an empty one, and for a mark of no
// width that joined nothing, the space of the cell that it stands in;
// nothing for the second column of a wide character.
function cellText([characters, width]) {
  if (characters === '') {
    return width > 0 ? ' ' : '';
  }
  return width > 0 ? characters : ' ';
}

// Returns the text of a row's cells, as the screen shows it.
export function rowText(cells) {
  return cells.map(cellText).join('');
}

// Returns the pieces that draw a row's cells with the cursor at column
// (or none, where null): each { text, wide, cursor }, wide for a character
// two columns wide, cursor for the cell that the cursor stands on, which
// stands past the row's last character on a space. Neighbouring cells of
// one column each but the cursor's share a piece.
export function rowPieces(cells, column = null) {
  const pieces = [];
  const add = (text, wide, cursor) => {
    const last = pieces.at(-1);
    if (last !== undefined && !wide && !cursor && !last.wide && !last.cursor) {
      last.text += text;
    } else {
      pieces.push({ text, wide, cursor });
    }
  };
  cells.forEach(([characters, width], at) => {
    add(cellText([characters, width]), width === 2, at === column || (width === 2 && at + 1 === column));
  });
  if (column !== null && column >= cells.length) {
    add(' '.repeat(column - cells.length), false, false);
    add(' ', false, true);
  }
  return pieces.filter(({ text }) => text !== '');
}

export class ScreenRows {
  // The rows of a screen, those of lines until others are told (each
  // character a column wide), the cursor nowhere.
  constructor(lines) {
    this.cells = lines.map((line) => Array.from(line, (character) => [character, 1]));
    this.cursor = null;
  }

  // Takes what the worker's terminal drew ({ rows, cursor }, see
  // web/game_worker/messages.js) on a screen columns wide, the cursor on its
  // last column where the terminal has it past the end of a full row;
  // returns the rows whose drawing it changed, in order: those told, and
  // those that the cursor left or reached.
  draw({ rows, cursor: told }, columns) {
    const changed = new Set(rows.map(([row]) => row));
    for (const [row, cells] of rows) {
      this.cells[row] = cells;
    }
    const cursor = { row: told.row, column: Math.min(told.column, columns - 1) };
    const last = this.cursor;
    if (last === null || last.row !== cursor.row || last.column !== cursor.column) {
      changed.add(cursor.row);
      if (last !== null) {
        changed.add(last.row);
      }
    }
    this.cursor = cursor;
    return [...changed].sort((a, b) => a - b);
  }

  // Returns the pieces that draw the row given (see rowPieces).
  pieces(row) {
    return rowPieces(this.cells[row] ?? [], this.cursor?.row === row ? this.cursor.column : null);
  }

  // The text of each row told, without the spaces at its end.
  get lines() {
    // Stryker disable next-line ArrayDeclaration: a string in place of a row never told reads as spaces, as no cells do.
    return Array.from(this.cells, (cells) => rowText(cells ?? []).trimEnd());
  }

  // Puts line on the row after the cursor's, or on the cursor's where it
  // stands at its start, and the cursor nowhere: a line of the page's own,
  // after the game's last. The rows move up where it falls below the last
  // of count.
  append(line, count) {
    let row = this.cursor === null ? this.cells.length : this.cursor.row + (this.cursor.column > 0 ? 1 : 0);
    if (row >= count) {
      this.cells.splice(0, row - count + 1);
      row = count - 1;
    }
    this.cells[row] = Array.from(line, (character) => [character, 1]);
    this.cursor = null;
  }
}
