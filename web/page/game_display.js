// One game as the page shows it: its output on the terminal, with the line
// being typed after it (a LineInput), and its lines in the log that a
// screen reader reads, each prompt that it waits at among them; its reads
// answered from the line input. It uses no part of a page but those it is
// given.
import { LineInput } from './line_input.js';
import { Speech, promptKind, readLines } from './game_screen.js';

export class GameDisplay {
  // Shows the game on terminal, its lines typed into field, and tells its
  // lines to tell. At each prompt the field's keyboard becomes the
  // prompt's: a number pad at the menu and at a position prompt.
  constructor(terminal, field, tell) {
    this.input = new LineInput(terminal, field);
    this.decoder = new TextDecoder();
    this.speech = new Speech(tell);
    // Stryker disable next-line StringLiteral: any line but the menu's last is as good as none.
    this.lastLine = '';
    this.kind = null;
    this.input.onWaiting = (begun) => {
      if (begun !== '') {
        tell(begun);
      }
      this.kind = promptKind(this.lastLine, begun);
      field.inputMode = this.kind === 'menu' || this.kind === 'position' ? 'numeric' : 'text';
    };
  }

  // Shows bytes that the game wrote, which may end inside a character.
  write(bytes) {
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
    return this.input.read(size);
  }

  // The kind of prompt that the game waits at for a line ('menu',
  // 'position', 'name' or null), or null when it waits for none.
  get awaited() {
    return this.input.lineAwaited ? this.kind : null;
  }
}
