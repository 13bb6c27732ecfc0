// One game as the page shows it: its output on the terminal, with the line
// being typed after it (a LineInput), and its lines in the log that a
// screen reader reads, each prompt that it reads at among them; its reads
// answered from the line input. It may show the game's first screen, as
// recorded when the page was built, before the game has written it: the
// game's own output then shows only where it differs. It uses no part of a
// page but those it is given.
import { LineInput } from './line_input.js';
import { Speech, outcome, promptKind, readLines } from './game_screen.js';

// ESC c: resets the terminal, blanking the screen and the scrollback, in
// its turn after what was written before it.
export const RESET = '\x1bc';

export class GameDisplay {
  // Shows the game on terminal, its lines typed into field, and tells its
  // lines to tell; shows firstScreen (bytes) at once, where given, as the
  // game's first output. At each prompt the field's keyboard becomes the
  // prompt's: a number pad at the menu and at a position prompt.
  constructor(terminal, field, tell, firstScreen = null) {
    Object.assign(this, { terminal, tell });
    this.input = new LineInput(terminal, field);
    this.restart();
    this.kind = null;
    // The bytes shown before the game wrote them, and how many of them the
    // game has written alike, until it has written them all or differed.
    this.expected = null;
    this.matched = 0;
    // Whether the first screen is shown ahead of the game's first read.
    // Stryker disable next-line BooleanLiteral: with no first screen, no prompt's kind is known before the first read.
    this.ahead = false;
    this.input.onReading = (begun) => {
      this.ahead = false;
      if (begun !== '') {
        tell(begun);
      }
      this.prompted(field, begun);
    };
    if (firstScreen !== null) {
      this.show(firstScreen);
      this.expected = firstScreen;
      this.ahead = true;
      this.prompted(field, this.input.prompt);
    }
  }

  // Takes begun, the prompt that the game reads at (or, ahead of its read,
  // will), as the kind of its prompt, whose keyboard the field gets: a
  // number pad at the menu and at a position prompt.
  prompted(field, begun) {
    this.kind = promptKind(this.lastLine, begun);
    field.inputMode = this.kind === 'menu' || this.kind === 'position' ? 'numeric' : 'text';
  }

  // Reads the game's output from its start: its characters, its lines and
  // what the terminal's last line holds.
  restart() {
    this.decoder = new TextDecoder();
    this.speech = new Speech(this.tell);
    // Stryker disable next-line StringLiteral: any line but the menu's last is as good as none.
    this.lastLine = '';
  }

  // Shows bytes that the game wrote, which may end inside a character, but
  // those that the terminal shows already.
  write(bytes) {
    this.show(this.expected === null ? bytes : this.unmatched(bytes));
  }

  // Returns the bytes of the game's output that follow what was shown
  // before the game wrote it; where they differ from it, the terminal and
  // the log start again, and all the game has written is returned.
  unmatched(bytes) {
    const expected = this.expected.subarray(this.matched, this.matched + bytes.length);
    if (!expected.every((byte, index) => byte === bytes[index])) {
      return this.mismatched(bytes);
    }
    this.matched += expected.length;
    if (this.matched === this.expected.length) {
      this.expected = null;
    }
    return bytes.subarray(expected.length);
  }

  // Resets the terminal and the log, as the screen shown before the game
  // wrote it was not the game's; returns all the game has written, the
  // bytes given last.
  mismatched(bytes) {
    const written = new Uint8Array(this.matched + bytes.length);
    written.set(this.expected.subarray(0, this.matched));
    written.set(bytes, this.matched);
    this.expected = null;
    this.terminal.write(RESET);
    this.tell(null);
    this.restart();
    this.input.prompt = '';
    return written;
  }

  // Shows bytes of the game's output.
  show(bytes) {
    const text = this.decoder.decode(bytes, { stream: true });
    const { lines, prompt } = readLines(this.input.prompt, text);
    this.input.print(text, prompt);
    for (const line of lines) {
      this.lastLine = line;
      this.speech.line(line);
    }
  }

  // Resolves to at most size bytes of the lines typed, or null at the end
  // of input.
  read(size) {
    if (this.expected !== null) {
      this.show(this.mismatched(new Uint8Array(0)));
    }
    return this.input.read(size);
  }

  // How the game has ended, from what it wrote last: 'X' or 'O' for a win,
  // 'draw', or null for no such end (see outcome).
  get outcome() {
    return outcome(this.lastLine, this.speech.lastBoard);
  }

  // The kind of prompt that the game waits at for a line ('menu',
  // 'position', 'name' or null), or null when it waits for none; ahead of
  // its first read, that of the first screen shown, until a line is typed.
  get awaited() {
    const ahead = this.ahead && this.input.sent.length === 0 && !this.input.ended;
    return this.input.lineAwaited || ahead ? this.kind : null;
  }
}
