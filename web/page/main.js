// The page: the first game started at once in its worker
// (first_game.js), which compiles the game's WebAssembly while the browser
// opens the terminal; then the terminal, the entry field whose lines it
// shows, the taps on the board and the menu, the log that a screen reader
// reads, and one game after another (play_loop.js). Until the terminal is
// open, the page shows the game's first screen painted in its HTML, and
// keeps what is typed and the taps on its menu for the first game; the
// terminal then shows that screen at once, as the build recorded it
// (tictactoe:first-screen, its bytes as latin1 text). The terminal's module
// comes as the page's build gives it (tictactoe:terminal-script): the
// site's file of it, or the one-file page's element that holds its text.
import { games, played } from './first_game.js';
import FIRST_SCREEN from 'tictactoe:first-screen';
import TERMINAL_SCRIPT from 'tictactoe:terminal-script';
import { LevelChoice, pageStorage } from './level_choice.js';
import { keepKeyboard, readEarlyTaps, readEntry, readTaps, takeKeyboard } from './keyboard.js';
import { PlayLoop, failureLine } from './play_loop.js';
import { StartFailure } from './start_failure.js';
import { loadTerminal, makeTerminal, openTerminal, turn } from './terminal.js';

// Returns a function that adds a line to the log element, which a screen
// reader reads as each line comes; called with null, it empties the log.
function openLog(log) {
  return (line) => {
    if (line === null) {
      log.replaceChildren();
      return;
    }
    const paragraph = document.createElement('p');
    paragraph.textContent = line;
    log.append(paragraph);
  };
}

// Removes the painted first screen once the terminal has drawn what was
// written to it, in the same frame.
function unpaint(terminal, painted) {
  terminal.write('', () => requestAnimationFrame(() => painted.remove()));
}

// Shows, in place of the painted first screen and in the log, the line
// that says that the terminal's module could not be had, and keeps why in
// the console.
function terminalFailed(error, painted, tell) {
  console.error(error);
  const line = failureLine(new StartFailure('its terminal could not be loaded'));
  painted.replaceChildren(Object.assign(document.createElement('div'), { textContent: line }));
  tell(line);
}

// Resolves once the page has been read.
function pageRead() {
  if (document.readyState !== 'loading') {
    return Promise.resolve();
  }
  return new Promise((resolve) => document.addEventListener('DOMContentLoaded', resolve, { once: true }));
}

// Resolves once the browser has drawn a frame and had a turn after it.
function frameDrawn() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// Resolves once the terminal is open and the page plays games with it,
// from the first, whose play resolves to played; where the terminal's
// module cannot be had (not there, or not the build's), says so and
// resolves to null. The first game's worker has started by then. The
// terminal's module loads once the page's painted screen is shown (see
// loadTerminal), and the terminal is made with it; the play's first screen
// is written to it before it opens, so that its first frame shows it.
async function openPlay(games, played) {
  const terminalModule = loadTerminal(TERMINAL_SCRIPT, pageRead().then(frameDrawn));
  const painted = document.getElementById('first-screen');
  const field = document.getElementById('entry');
  const tell = openLog(document.getElementById('log'));
  const bar = document.getElementById('bar');
  const stopEarlyTaps = readEarlyTaps(painted, field, bar);
  let module;
  try {
    module = await terminalModule;
  } catch (error) {
    stopEarlyTaps();
    terminalFailed(error, painted, tell);
    return null;
  }
  const made = await makeTerminal(module);
  const { terminal } = made;
  const firstScreen = Uint8Array.from(FIRST_SCREEN, (character) => character.charCodeAt(0));
  const score = document.getElementById('score');
  const parts = { terminal, field, tell, scored: (line) => {
    score.textContent = line;
  } };
  const play = new PlayLoop(parts, games, firstScreen);
  const playing = play.playForever(played);
  readEntry(field, play);
  await openTerminal(made, document.getElementById('terminal'));
  // The taps and the keyboard go to the play in a task of their own, as
  // the fitting's task is long enough on a phone.
  await turn();
  stopEarlyTaps();
  readTaps(terminal, play, bar);
  takeKeyboard(field, terminal, document.getElementById('hint'), bar);
  unpaint(terminal, painted);
  return playing;
}

// The computer's level, chosen on the page's control, which the page's
// storage keeps: checked before the page's first screen is drawn, and
// given to the games. A click on the control leaves the keyboard with the
// game's entry field, from the start.
new LevelChoice(document.querySelectorAll('#level input'), pageStorage(), (level) => games.choose(level));
keepKeyboard(document.getElementById('entry'), document.getElementById('bar'));
openPlay(games, played);
