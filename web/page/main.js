// The page: the first game started at once in its worker, while the
// browser opens the terminal; then the terminal, the entry field whose
// lines it shows, the taps on the board and the menu, the log that a
// screen reader reads, and one game after another (play_loop.js). The
// game's WebAssembly and its worker's script come in as the page's build
// gives them (tictactoe:game-wasm, tictactoe:game-worker).
import GAME_WASM from 'tictactoe:game-wasm';
import GAME_WORKER_SCRIPT from 'tictactoe:game-worker';
import { compileGame } from './game_wasm.js';
import { Games } from './game_in_worker.js';
import { readEntry, readTaps, takeKeyboard } from './keyboard.js';
import { PlayLoop } from './play_loop.js';
import { openTerminal } from './terminal.js';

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

// Resolves once the terminal is open and the page plays games with it,
// from the first, whose play resolves to played.
async function openPlay(games, played) {
  const terminal = await openTerminal(document.getElementById('terminal'));
  const field = document.getElementById('entry');
  const play = new PlayLoop({ terminal, field, tell: openLog(document.getElementById('log')) }, games);
  readEntry(field, play);
  readTaps(terminal, play);
  takeKeyboard(field, terminal, document.getElementById('hint'));
  return play.playForever(played);
}

const workerScript = new Blob([GAME_WORKER_SCRIPT], { type: 'text/javascript' });
const games = new Games(compileGame(GAME_WASM), URL.createObjectURL(workerScript));
openPlay(games, games.next().play());
