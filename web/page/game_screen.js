// What the page knows of the game's screen: the game's output read into
// lines and the prompt it ends with, the texts that the game writes and the
// page answers, which prompt the game waits at, where a drawn board's cells
// are, and the lines of the game as a screen reader should hear them, the
// board as its marks.

// What ends a line of the game's output, or starts one afresh: CR, LF,
// ESC [ H or ESC [ f (the cursor to the top left corner) and ESC c (the
// terminal reset).
// eslint-disable-next-line no-control-regex
const LINE_BREAK = /\r|\n|\x1b\[[0-9;]*[Hf]|\x1bc/;
// The other control sequences of the game's output, which move nothing
// along a line: CSI sequences such as ESC [ 2 J, which erases the screen.
// eslint-disable-next-line no-control-regex
const SEQUENCE = /\x1b\[[0-?]*[ -/]*[@-~]/g;

// The game's texts, as it writes them, and the page's own between games.
export const TEXTS = {
  menu: ['1. Computer VS Player.', '2. Player VS Player.', 'Select Game Mode.'],
  name: 'Enter Your Name:',
  xName: 'Enter X Player Name:',
  oName: 'Enter O Player Name;',
  prompt: 'Select Your Position (1 - 9):',
  // Stryker disable next-line StringLiteral: the page's own, which the browser tests read on its screen.
  again: 'Press Enter to play again.',
};
// A drawn board's lines: the line above and below each row of cells, the
// row itself, whose marks stand in columns 3, 10 and 17 (counted from 0, as
// the screen's cells are; the game's drawing counts them from 1), and the
// line between two rows.
const SPACER = '      |      |';
const CELLS = /^ {3}(.) {2}\| {3}(.) {2}\| {3}(.)$/;
const RULE = '-'.repeat(20);
// The board's lines from its top, each with the row of cells it is part of
// (null for a rule).
const BOARD_ROWS = [0, 0, 0, null, 1, 1, 1, null, 2, 2, 2];
// The columns of each column of cells, the bars between them left out.
const BOARD_COLUMNS = [[0, 6], [7, 13], [14, 20]];

// Returns the lines of text, the game's output written after before (what
// stands on the cursor's row), without their control sequences: the whole
// lines that it ends, the first of them begun by before, and the prompt,
// the row's text that it leaves unended.
export function readLines(before, text) {
  const lines = text.split(LINE_BREAK).map((line) => line.replace(SEQUENCE, ''));
  lines[0] = before + lines[0];
  const prompt = lines.pop();
  return { lines, prompt };
}

// Returns what the game waits for, given its last whole line and the line
// that it has begun: 'menu', 'position' or 'name', or null for anything
// else.
export function promptKind(lastLine, begun) {
  if (begun === '' && lastLine === TEXTS.menu[2]) {
    return 'menu';
  }
  if (begun === TEXTS.prompt) {
    return 'position';
  }
  return [TEXTS.name, TEXTS.xName, TEXTS.oName].includes(begun) ? 'name' : null;
}

// Returns true when line (without the spaces at its end) is one of a drawn
// board's, at the given line of the board from its top.
function boardLine(line, number) {
  if (BOARD_ROWS[number] === null) {
    return line === RULE;
  }
  return number % 4 === 1 ? CELLS.test(line.padEnd(18)) : line === SPACER;
}

// Returns the index in lines of the top of the last board drawn in them,
// or -1 where none is whole.
function boardTop(lines) {
  for (let top = lines.length - BOARD_ROWS.length; top >= 0; top--) {
    if (BOARD_ROWS.every((row, number) => boardLine(lines[top + number].trimEnd(), number))) {
      return top;
    }
  }
  return -1;
}

// Returns what a tap answers at the line and column given of the screen's
// lines, when the game waits for the kind of prompt given (null where it
// waits for none): the number of the cell of the last board drawn, or of
// the menu's line, or null where the tap answers nothing.
export function tapAnswer(kind, lines, line, column) {
  if (kind === 'menu') {
    const chosen = [1, 2].find((mode) => lines.lastIndexOf(TEXTS.menu[mode - 1]) === line);
    return chosen ?? null;
  }
  const top = kind === 'position' ? boardTop(lines) : -1;
  if (top < 0) {
    return null;
  }
  const row = BOARD_ROWS[line - top];
  const cellColumn = BOARD_COLUMNS.findIndex(([from, to]) => column >= from && column < to);
  return row === undefined || row === null || cellColumn < 0 ? null : row * 3 + cellColumn + 1;
}

// Returns the marks of a board's row of cells as a screen reader should
// hear them, each blank cell as "blank": "X, blank, O".
function marks(line) {
  return CELLS.exec(line.padEnd(18)).slice(1).map((mark) => (mark === ' ' ? 'blank' : mark)).join(', ');
}

// The cells of each line that wins, counted from 0, row by row.
const WINNING_LINES = [[0, 1, 2], [3, 4, 5], [6, 7, 8], [0, 3, 6], [1, 4, 7], [2, 5, 8], [0, 4, 8], [2, 4, 6]];
// The end of a win's message, in either mode, and the draw's message.
const WON = /Won The Game[.!]$/;
const DRAW = 'Game is Draw.';

// Returns how a game ended, from its last line and the last board drawn
// (its eleven lines, or null): 'X' or 'O', the mark whose line wins on that
// board, after a win's message; 'draw' after the draw's; null otherwise.
export function outcome(lastLine, board) {
  if (lastLine === DRAW) {
    return 'draw';
  }
  if (!WON.test(lastLine) || board === null) {
    return null;
  }
  const cells = [1, 5, 9].flatMap((number) => CELLS.exec(board[number].padEnd(18)).slice(1));
  const won = WINNING_LINES.find(([a, b, c]) => cells[a] !== ' ' && cells[a] === cells[b] && cells[a] === cells[c]);
  return won === undefined ? null : cells[won[0]];
}

// The game's lines as a screen reader should hear them: each line as it
// stands, but a drawn board, which is heard as the marks of its three
// rows, and the empty lines, which are not heard. It keeps the last board
// heard whole (lastBoard, its eleven lines, or null).
export class Speech {
  // Tells each line heard to tell.
  constructor(tell) {
    this.tell = tell;
    this.board = [];
    this.lastBoard = null;
  }

  // Takes the next whole line of the game.
  line(text) {
    const line = text.trimEnd();
    if (!boardLine(line, this.board.length)) {
      // The strokes of a board left unfinished are not heard.
      this.board = [];
    }
    if (boardLine(line, this.board.length)) {
      this.board.push(line);
      if (this.board.length === BOARD_ROWS.length) {
        [1, 5, 9].forEach((number) => this.tell(marks(this.board[number])));
        this.lastBoard = this.board;
        this.board = [];
      }
    } else if (line !== '') {
      this.tell(line);
    }
  }
}
