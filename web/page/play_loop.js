// The page's play from one game to the next: each game shown on the page's
// screen, cleared, through the terminal of its worker, and between two
// games the wait for Enter, which types nothing for either. The keyboard,
// the taps and the screen's changes of size come here, and go to the
// game's line input, or to the wait, and to the terminal.
import { GameDisplay, RESET } from './game_display.js';
import { Score } from './score.js';
import { TEXTS, tapAnswer } from './game_screen.js';
import { failureLine } from './start_failure.js';

export class PlayLoop {
  // Plays games (a Games) on the page's parts: the screen (a ScreenView,
  // or anything with its size, draw and append), the entry field, the
  // log's function, tell (see main.js), and the function that shows the
  // score's line (scored); the first game's screen is shown at once as
  // firstScreen (bytes) gives it, where given.
  constructor({ view, field, tell, scored }, games, firstScreen = null) {
    Object.assign(this, { view, field, tell, scored, games, firstScreen });
    this.score = new Score();
    // The terminal of the game whose screen is shown.
    this.terminal = null;
    // The game shown, and the wait for Enter between two games while it
    // lasts.
    this.display = null;
    this.enterAwaited = null;
  }

  // Takes the entry field's text after a change: the game's, or between
  // two games none's, Enter ending the wait.
  edited() {
    if (this.enterAwaited === null) {
      this.display.input.edited();
      return;
    }
    const entered = /[\r\n]/.test(this.field.value);
    this.field.value = '';
    if (entered) {
      this.enterAwaited();
    }
  }

  // Takes Ctrl-D, which between two games does nothing.
  endOfInput() {
    if (this.enterAwaited === null) {
      this.display.input.endOfInput();
    }
  }

  // Takes the screen's new size ({ columns, rows }), which the terminal
  // shown takes.
  resized(size) {
    this.terminal.resize(size);
  }

  // Plays a tap or click at the line and column given of the screen's
  // lines as typed: on a board's cell at a position prompt, that cell's
  // number; on the menu's first or second line, that mode; between two
  // games, anywhere, Enter. Anything else types nothing.
  tapped({ lines, line, column }) {
    if (this.enterAwaited !== null) {
      this.enterAwaited();
      return;
    }
    const answer = tapAnswer(this.display.awaited, lines, line, column);
    if (answer !== null) {
      this.display.input.enterInstead(String(answer));
    }
  }

  // Plays the games' current game, whose play resolves to played, with the
  // lines typed so far, and then one game after another: when one ends, its
  // outcome counts in the score, which is shown and told, and Enter clears
  // the screen and plays the next, which starts in its worker while the
  // end of the last is on the screen, and the last's worker then stops. A
  // game that cannot start or stops with an error, or whose screen fails,
  // ends the play with a line that says so.
  async playForever(played) {
    for (;;) {
      try {
        await this.show(played);
      } catch (error) {
        this.tellFailure(error);
        return;
      }
      this.counted();
      const ended = this.games.current;
      const next = this.games.next();
      this.terminal.write(TEXTS.again);
      this.tell(TEXTS.again);
      await new Promise((resolve) => {
        this.enterAwaited = resolve;
      });
      this.enterAwaited = null;
      ended.close();
      this.terminal = next.openScreen(this.view);
      this.terminal.write(RESET);
      this.tell(null);
      played = next.play();
    }
  }

  // Counts the outcome of the game shown, which has ended, in the score, and
  // shows the score's line and tells it.
  counted() {
    this.score.add(this.display.outcome);
    this.display = null;
    this.scored(this.score.line);
    this.tell(this.score.line);
  }

  // Shows the current game, with the first screen where it is the first
  // game, and the lines typed before its screen was there; resolves once
  // its play, played, has; fails where the game or its screen fails.
  async show(played) {
    this.terminal ??= this.games.current.openScreen(this.view);
    this.display = new GameDisplay(this.terminal, this.field, this.tell, this.firstScreen);
    this.firstScreen = null;
    this.display.input.edited();
    this.games.current.attach(this.display);
    await played;
  }

  // Writes the line that tells what stopped the game, from the error that
  // stopped it, to the screen and the log. On the screen it follows what
  // the game wrote, on a line of its own: through the game's terminal
  // where that draws, or else after the screen's last line.
  tellFailure(error) {
    console.error(error);
    const line = failureLine(error);
    if (this.games.current.draws) {
      this.terminal.write(`${this.display.input.atLineStart ? '' : '\r\n'}${line}\r\n`);
    } else {
      this.view.append(line);
    }
    this.tell(line);
  }
}
