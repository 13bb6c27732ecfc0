// The keyboard as the game's standard input, a line at a time as at a
// terminal. The line being typed is the text of an entry field, however
// the browser edits it: keys, a phone's soft keyboard with its suggestions
// and compositions, a paste. The terminal shows it as it changes, redrawn
// from where it starts whenever more than its end changed, so that the
// screen holds exactly the text that the game will get, whatever the width
// of its characters and however many rows it takes. A line end sends it,
// and Ctrl-D sends it without a line end, or ends the input on an empty
// line. The game's reads take what was sent.
//
// It uses no part of a page: the terminal is anything with write() and
// cols (xterm.js), the field anything with a value.
import { cellWidth } from './cell_width.js';

// Characters of the field's text that the game never gets: every control
// character, C0 and C1, but the line end.
// eslint-disable-next-line no-control-regex
const CONTROLS = /[\0-\x09\x0b-\x1f\x7f-\x9f]/g;
// ED 0: erases from the cursor to the end of the screen.
const ERASE_BELOW = '\x1b[J';
// CR LF: the cursor to the start of the next row.
const NEW_LINE = '\r\n';
const encoder = new TextEncoder();

// Returns where text leaves the cursor when written from the start of a
// row of a terminal columns wide, as xterm.js lays it out: its row and its
// column, which is columns itself when the row is full and the next
// character goes to the next row. A character two columns wide that would
// not fit goes to the next row. One of no width joins the last character
// of some width before it, or where there is none takes a column, as the
// terminal gives it a cell of its own.
function advance(text, columns) {
  let row = 0;
  let column = 0;
  let joinable = false;
  for (const character of text) {
    const width = cellWidth(character.codePointAt(0));
    if (width === 0 && joinable) {
      continue;
    }
    if (column + Math.max(width, 1) > columns) {
      row++;
      column = 0;
    }
    column += Math.max(width, 1);
    joinable = width > 0;
  }
  return { row, column };
}

export class LineInput {
  // Reads lines typed into field, showing them in terminal; what the field
  // holds already is taken at its first edit (see edited). The prompt is what stands before the typed line on its row:
  // the game's output since its last line break, and what Ctrl-D sent.
  constructor(terminal, field) {
    this.terminal = terminal;
    this.field = field;
    this.prompt = '';
    this.shown = '';
    this.sent = [];
    this.ended = false;
    this.waiting = null;
    // The prompt that the game's next read is at, which stays when a line
    // typed ends it on the screen, and whether it has been given to
    // onReading.
    this.readAt = '';
    this.promptRead = false;
    // Called with the prompt when the game reads at it: once a prompt,
    // whether the read waits for a line or one was typed ahead.
    this.onReading = () => {};
  }

  // True when the game waits for a line and none has been sent.
  get lineAwaited() {
    return this.waiting !== null;
  }

  // True when the cursor stands at the start of a row that holds nothing:
  // no prompt and no typed line.
  get atLineStart() {
    return this.prompt === '' && this.shown === '';
  }

  // Takes the field's text after a change: sends each line that a line end
  // completes and shows the line still being typed. Once the input has
  // ended, nothing is kept.
  edited() {
    const lines = this.field.value.replace(/\r\n?/g, '\n').replace(CONTROLS, '').split('\n');
    let rest = lines.pop();
    for (const line of lines) {
      this.enter(line);
    }
    if (this.ended) {
      rest = '';
    }
    // The field is left alone while it holds only the line being typed, as
    // a phone's keyboard may be composing in it.
    if (this.field.value !== rest) {
      this.field.value = rest;
    }
    this.show(rest);
  }

  // Takes a line ended by Enter.
  enter(line) {
    if (!this.ended) {
      this.show(line);
      this.terminal.write(NEW_LINE);
      this.shown = '';
      this.prompt = '';
      this.send(`${line}\n`);
    }
  }

  // Sends line as if typed in place of the field's text, which goes.
  enterInstead(line) {
    this.field.value = '';
    this.enter(line);
  }

  // Ctrl-D: sends the line typed so far without a line end, or ends the
  // input when nothing is typed.
  endOfInput() {
    if (this.ended) {
      return;
    }
    if (this.field.value === '') {
      this.ended = true;
      this.wake();
    } else {
      this.send(this.field.value);
      this.field.value = '';
      // The text stays on the screen, as the game's output follows it.
      this.prompt += this.shown;
      this.readAt = this.prompt;
      this.promptRead = false;
      this.shown = '';
    }
  }

  // Shows text as the line being typed: what it adds to the end of the
  // line shown, or else the whole of it in place of that line. (A redraw
  // ends with the character before the cursor, the prompt's last where the
  // line is empty, so that a mark typed next joins it.)
  show(text) {
    if (text.startsWith(this.shown)) {
      this.terminal.write(text.slice(this.shown.length));
    } else {
      this.terminal.write(this.rewound() + text);
    }
    this.shown = text;
  }

  // Returns what takes the cursor from the end of the line shown back to
  // the prompt's last character of some width, erases the line from there
  // on and writes that character again with the marks that join it: a
  // terminal joins a mark that begins the typed line only to a character
  // written just before it. A prompt with no such character is written
  // again from its start.
  rewound() {
    const columns = this.terminal.cols;
    const characters = Array.from(this.prompt);
    const last = characters.findLastIndex((character) => cellWidth(character.codePointAt(0)) > 0);
    const after = advance(characters.slice(0, last + 1).join(''), columns);
    // Stryker disable next-line StringLiteral: where the prompt has no such character, any column left of 0 is 0.
    const start = { row: after.row, column: after.column - advance(characters[last] ?? '', columns).column };
    const end = advance(this.prompt + this.shown, columns);
    // CR, then ESC [ n A (up n rows) and ESC [ n C (right n columns), each
    // only where n is more than 0, as 0 moves by 1.
    const up = end.row - start.row;
    return `\r${up > 0 ? `\x1b[${up}A` : ''}${start.column > 0 ? `\x1b[${start.column}C` : ''}${ERASE_BELOW}${
      characters.slice(Math.max(last, 0)).join('')}`;
  }

  // Writes text, the game's output, in place of the line being typed,
  // which then follows it after prompt, the row's text that the output
  // leaves before it.
  print(text, prompt) {
    this.terminal.write(this.rewound() + text + this.shown);
    this.prompt = prompt;
    this.readAt = prompt;
    this.promptRead = false;
  }

  // Sends text to the game.
  send(text) {
    this.sent.push(encoder.encode(text));
    this.wake();
  }

  // Resolves the game's read that waits for a line, if one waits.
  wake() {
    if (this.waiting !== null) {
      const waiting = this.waiting;
      this.waiting = null;
      waiting();
    }
  }

  // Resolves to at most size bytes of what was sent, as many lines as fit
  // (as a pipe gives them, so that a game in a worker takes a long paste
  // in few reads), or null at the end. The game runs in a worker, off the
  // page's thread: its reads keep the browser from nothing.
  async read(size) {
    if (!this.promptRead) {
      this.promptRead = true;
      this.onReading(this.readAt);
    }
    while (this.sent.length === 0 && !this.ended) {
      await new Promise((resolve) => {
        this.waiting = resolve;
      });
    }
    if (this.sent.length === 0) {
      return null;
    }
    const taken = [];
    let length = 0;
    while (this.sent.length > 0 && length < size) {
      const bytes = this.sent.shift();
      const part = bytes.subarray(0, size - length);
      if (part.length < bytes.length) {
        this.sent.unshift(bytes.subarray(part.length));
      }
      taken.push(part);
      length += part.length;
    }
    const bytes = new Uint8Array(length);
    taken.reduce((at, part) => {
      bytes.set(part, at);
      return at + part.length;
    }, 0);
    return bytes;
  }
}
