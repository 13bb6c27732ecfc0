// The page's start, its one script before the first paint, kept to what
// that paint and the keys typed as it comes need: the game's entry field
// given the keyboard, and given it back at each click or tap (but a click
// that keys made on the bar's control), the clicks and taps kept in order,
// a level chosen on the bar's control noted, and the first game's worker
// started, its messages kept. Once the browser has painted the first
// frame, the page's module (main.js), which checks the level that the
// page's storage keeps and plays the games on the page's screen, comes as
// the page's build gives it (tictactoe:page-module): the site's file of
// it, or the one-file page's element that holds its text, and takes all of
// them. Where it cannot be had, a line on the screen and in the log says
// so.
//
// Where the game's WebAssembly is ({ file }, its address from the page's,
// or { element }, the id of the one-file page's element that holds it in
// base64, compressed with gzip) and its worker's script ({ file }, the
// site's file of it, or { element }, the one-file page's element that
// holds its text) come in as the page's build gives them
// (tictactoe:game-wasm, tictactoe:game-worker).
import GAME_WASM_SOURCE from 'tictactoe:game-wasm';
import GAME_WORKER_SCRIPT from 'tictactoe:game-worker';
import PAGE_MODULE from 'tictactoe:page-module';
import { scriptUrlPolicy } from './trusted_script_url.js';

const byId = (id) => document.getElementById(id);
const entry = byId('entry');
const bar = byId('bar');

// Returns the address of a blob of the script text.
const scriptBlob = (text) => URL.createObjectURL(new Blob([text], { type: 'text/javascript' }));

// The clicks and taps on the page, kept in order until the page's module
// reads them; each gives the entry field the keyboard, as a press does,
// but a click that keys made on the bar (its count of presses 0), which
// keeps a choice made with keys on the level's control.
const taps = [];
const press = () => entry.focus();
// A click on the bar's control is followed by a turn of the browser's in
// which some give the control the focus: the keyboard is given back after.
const keep = (event) => {
  taps.push(event);
  const onBar = bar.contains(event.target);
  if (event.detail !== 0 || !onBar) {
    press();
  }
  if (event.detail !== 0 && onBar) {
    setTimeout(press, 0);
  }
};
addEventListener('click', keep);
addEventListener('pointerdown', press);
// The radio of the level that the player chose before the page's module
// came, if any.
const levels = byId('level');
let early = null;
const choose = ({ target }) => {
  early = target;
};
levels.addEventListener('change', choose);

// The first game's worker, started at once; the messages that start it are
// in its name, as a message sent to a worker that starts waits for the
// page's thread. What it sends, and a failure of its script, is kept for
// the page's module, which sends it the computer's level before any input.
// A worker made from a blob has no address of its own that the
// WebAssembly's could be taken from: it is given the whole one.
const source = GAME_WASM_SOURCE.file === undefined ? { gzip: byId(GAME_WASM_SOURCE.element).textContent.trim() }
  : { file: new URL(GAME_WASM_SOURCE.file, document.baseURI).href };
const scriptUrl = scriptUrlPolicy('tictactoe-game')(GAME_WORKER_SCRIPT.file ??
  scriptBlob(byId(GAME_WORKER_SCRIPT.element).textContent));
const worker = new Worker(scriptUrl, { name: JSON.stringify([{ kind: 'compile', source }, { kind: 'main' }]) });
const messages = [];
worker.onmessage = ({ data }) => messages.push(data);
worker.onerror = (event) => {
  event.preventDefault();
  messages.push({ kind: 'error', why: event.message });
};

// The keyboard for the game's entry field, where nothing has it yet.
if (document.activeElement === null || document.activeElement === document.body) {
  entry.focus();
}

// Once the first frame is drawn and the browser has had a turn after it,
// the page's module plays the games, or the line that says that it could
// not be had is shown after the painted screen's lines and in the log, and
// why is kept in the console.
requestAnimationFrame(() => setTimeout(async () => {
  let page;
  try {
    page = await import(PAGE_MODULE.file ?? scriptBlob(byId(PAGE_MODULE.element).textContent));
  } catch (error) {
    console.error(error);
    const line = 'The game could not start: its page\'s script could not be loaded. Reload to try again.';
    byId('screen').append(Object.assign(document.createElement('div'), { textContent: line }));
    byId('log').append(Object.assign(document.createElement('p'), { textContent: line }));
    return;
  }
  removeEventListener('click', keep);
  removeEventListener('pointerdown', press);
  levels.removeEventListener('change', choose);
  page.openPlay({ worker, messages, source, scriptUrl, taps, early });
}, 0));
