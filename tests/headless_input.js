// A line input on xterm.js's own terminal without a screen
// (@xterm/headless), set up as the page sets up its own, and readings of
// what the terminal then shows: its lines, and each cell's characters and
// width. What the node suites of the line input share.
'use strict';

const { Terminal } = require('@xterm/headless');
const { LineInput, UNICODE_WIDTHS } = require('../web/line_input');

// Returns a line input typed into a field of its own and shown on a
// terminal columns wide and rows high, laying characters out as the page's
// does.
function openInput(columns, rows = 12) {
  const terminal = new Terminal({ cols: columns, rows, allowProposedApi: true, convertEol: true });
  terminal.unicode.register(UNICODE_WIDTHS);
  terminal.unicode.activeVersion = UNICODE_WIDTHS.version;
  const field = { value: '' };
  return { terminal, field, input: new LineInput(terminal, field) };
}

// Resolves once the terminal has taken everything written to it.
function settled(terminal) {
  return new Promise((resolve) => terminal.write('', resolve));
}

// Returns the terminal's rows as lists of cells, each the characters that
// it holds and its width ('' and 0 for the second column of a wide
// character), without the empty cells at the rows' ends and the empty rows
// below the last.
function cells(terminal) {
  const buffer = terminal.buffer.active;
  const rows = Array.from({ length: buffer.length }, (_, row) => {
    const line = buffer.getLine(row);
    const found = Array.from({ length: terminal.cols }, (__, column) => {
      const cell = line.getCell(column);
      return [cell.getChars(), cell.getWidth()];
    });
    while (found.length > 0 && found[found.length - 1][0] === '' && found[found.length - 1][1] === 1) {
      found.pop();
    }
    return found;
  });
  while (rows.length > 0 && rows[rows.length - 1].length === 0) {
    rows.pop();
  }
  return rows;
}

// Resolves to the terminal's lines once it has taken everything written
// to it, without the spaces at their ends and the empty lines below the
// last.
async function screen(terminal) {
  await settled(terminal);
  const buffer = terminal.buffer.active;
  const lines = Array.from({ length: buffer.length }, (_, row) => buffer.getLine(row).translateToString(true).trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines;
}

// Returns the text of what was sent to the game and not yet read.
function sent(input) {
  return input.sent.map((bytes) => Buffer.from(bytes).toString()).join('');
}

module.exports = { openInput, settled, cells, screen, sent };
