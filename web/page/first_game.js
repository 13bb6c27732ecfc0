// The page's games, the first of them started as this module is evaluated:
// the page's entry imports it before any other module, so that the game's
// worker starts before the browser evaluates the rest of the page's code.
// Where the game's WebAssembly is ({ gzip }, in base64, or { file }, its
// address from the page's) and the text of its worker's script come in as
// the page's build gives them (tictactoe:game-wasm, tictactoe:game-worker).
import GAME_WASM_SOURCE from 'tictactoe:game-wasm';
import GAME_WORKER_SCRIPT from 'tictactoe:game-worker';
import { Games } from './game_in_worker.js';

// A worker made from a blob has no address of its own that the file's
// could be taken from: it is given the whole address.
const source = GAME_WASM_SOURCE.file === undefined ? GAME_WASM_SOURCE
  : { file: new URL(GAME_WASM_SOURCE.file, document.baseURI).href };

// The games, and the play of the first, which resolves when it has ended.
export const games = new Games(source, GAME_WORKER_SCRIPT);
export const played = games.first().play();
