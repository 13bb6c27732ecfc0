// A game's display, with its line input, on xterm.js's own terminal
// without a screen (@xterm/headless), set up as the page sets up its own,
// and readings of what the terminal then shows: its lines, and each cell's
// characters and width; and the page's screen as a game's worker's terminal
// draws it. What the node suites of the page's code share.
import xtermHeadless from '@xterm/headless';
import { UNICODE_WIDTHS } from '../../web/page/cell_width.js';
import { EmulatedScreen } from '../../web/game_worker/emulated_screen.js';
import { GameDisplay } from '../../web/page/game_display.js';
import { ScreenRows } from '../../web/page/screen_rows.js';

// Returns a terminal columns wide and rows high, laying characters out as
// the page's does.
export function openTerminal(columns, rows = 12) {
  const terminal = new xtermHeadless.Terminal({ cols: columns, rows, allowProposedApi: true, convertEol: true });
  terminal.unicode.register(UNICODE_WIDTHS);
  terminal.unicode.activeVersion = UNICODE_WIDTHS.version;
  return terminal;
}

// Returns a game's display on a terminal columns wide and rows high, its
// line input typed into a field of its own, and the lines that it tells
// (heard).
export function openInput(columns, rows = 12) {
  const terminal = openTerminal(columns, rows);
  const field = { value: '', inputMode: '' };
  const heard = [];
  const display = new GameDisplay(terminal, field, (line) => heard.push(line));
  return { terminal, field, heard, display, input: display.input };
}

// Returns a game's display whose line input writes to a game's worker's
// terminal (EmulatedScreen) on a screen of the page's (a TestScreen)
// columns wide and rows high, as the page's does, and the screen.
export function openDrawnInput(columns, rows = 12) {
  const view = new TestScreen(columns, rows);
  const field = { value: '', inputMode: '' };
  const display = new GameDisplay(view.terminal(), field, () => {});
  return { view, field, display, input: display.input };
}

// Returns the page's screen's rows (a TestScreen's) as lists of cells, as
// cells() reads a terminal's, once its terminal has drawn what was written
// to it.
export async function drawnCells(view) {
  await view.lines();
  const rows = view.rows.cells.map((row) => row ?? []);
  while (rows.length > 0 && rows.at(-1).length === 0) {
    rows.pop();
  }
  return rows;
}

// Writes text as the game's output to the display of opened.
export function written({ display }, text) {
  display.write(new TextEncoder().encode(text));
}

// Resolves once the terminal has taken everything written to it.
export function settled(terminal) {
  return new Promise((resolve) => terminal.write('', resolve));
}

// Returns the terminal's rows as lists of cells, each the characters that
// it holds and its width ('' and 0 for the second column of a wide
// character), without the empty cells at the rows' ends and the empty rows
// below the last.
export function cells(terminal) {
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
export async function screen(terminal) {
  await settled(terminal);
  const buffer = terminal.buffer.active;
  const lines = Array.from({ length: buffer.length }, (_, row) => buffer.getLine(row).translateToString(true).trimEnd());
  while (lines.length > 0 && lines[lines.length - 1] === '') {
    lines.pop();
  }
  return lines;
}

// Returns the text of what was sent to the game and not yet read.
export function sent(input) {
  return input.sent.map((bytes) => Buffer.from(bytes).toString()).join('');
}

// The page's screen as its rows are drawn (ScreenRows), from what the
// terminal of each game's worker (EmulatedScreen) tells it, as the page's
// screen takes it; each game's terminal is made by terminal(), and the
// screen takes the drawing of the last one made alone.
export class TestScreen {
  // A screen columns wide and rows high, painted with lines.
  constructor(columns, rows = 12, lines = []) {
    this.size = { columns, rows };
    this.rows = new ScreenRows(lines);
    this.emulated = null;
  }

  // Returns a terminal for the line input, as a game's worker gives one.
  terminal() {
    const emulated = new EmulatedScreen(this.size.columns, this.size.rows, (drawn) => {
      if (this.emulated === emulated) {
        this.draw(drawn);
      }
    });
    this.emulated = emulated;
    const { size } = this;
    const resized = [];
    return { cols: size.columns, write: (text) => emulated.write(text), resize: (given) => resized.push(given), resized };
  }

  draw(drawn) {
    this.rows.draw(drawn, this.size.columns);
  }

  append(line) {
    this.rows.append(line, this.size.rows);
  }

  // Resolves to the screen's lines once the last terminal has drawn what
  // was written to it, without the empty lines below the last.
  async lines() {
    if (this.emulated !== null) {
      await settled(this.emulated.terminal);
    }
    const lines = [...this.rows.lines];
    while (lines.length > 0 && lines.at(-1) === '') {
      lines.pop();
    }
    return lines;
  }
}
