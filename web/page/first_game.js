// The page's games, the first of them started as this module is evaluated:
// the page's entry imports it before any other module, so that the game's
// worker starts before the browser evaluates the rest of the page's code.
// Where the game's WebAssembly is ({ file }, its address from the page's,
// or { element }, the id of the one-file page's element that holds it in
// base64, compressed with gzip) and its worker's script ({ file }, the
// site's file of it, or { element }, the one-file page's element that
// holds its text) come in as the page's build gives them
// (tictactoe:game-wasm, tictactoe:game-worker).
import GAME_WASM_SOURCE from 'tictactoe:game-wasm';
import GAME_WORKER_SCRIPT from 'tictactoe:game-worker';
import { Games } from './game_in_worker.js';
import { pageStorage, storedLevel } from './level_choice.js';
import { scriptUrlPolicy } from './trusted_script_url.js';

// Returns the text of the one-file page's element whose id is given.
const held = (id) => document.getElementById(id).textContent.trim();

// A worker made from a blob has no address of its own that the file's
// could be taken from: it is given the whole address.
const source = GAME_WASM_SOURCE.file === undefined ? { gzip: held(GAME_WASM_SOURCE.element) }
  : { file: new URL(GAME_WASM_SOURCE.file, document.baseURI).href };
// The one-file page's games share an address made for the script's text,
// once: each costs the page's thread a wait on the browser.
const scriptUrl = scriptUrlPolicy('tictactoe-game')(GAME_WORKER_SCRIPT.file ??
  URL.createObjectURL(new Blob([held(GAME_WORKER_SCRIPT.element)], { type: 'text/javascript' })));

// The games, and the play of the first, which resolves when it has ended,
// the computer at the level that the page's storage keeps.
export const games = new Games(source, scriptUrl, storedLevel(pageStorage()));
export const played = games.first().play();
