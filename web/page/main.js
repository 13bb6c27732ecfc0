// The page's module, which the page's start (start.js) imports once the
// first frame is drawn: the page's games, from the first, which the start
// began in its worker; the computer's level on the bar's control, which
// it checks as the page's storage keeps it; the page's screen, the entry
// field whose lines it shows, the taps on it, the log that a screen reader
// reads, and one game after another (play_loop.js). The screen is the
// game's first screen painted in the page's HTML, as the build recorded it
// (tictactoe:first-screen, its bytes as latin1 text): the first game's
// display takes it as shown, and every later screen is drawn into it. What
// the page's build adds comes first (tictactoe:page-extras): on the site,
// its web app manifest and the service worker that keeps it for playing
// offline. The script of the games' workers' terminal comes as the build
// gives it (tictactoe:emulated-screen): the site's file of it ({ file }),
// or the id of the one-file page's element that holds its text
// ({ element }).
import 'tictactoe:page-extras';
import EMULATED_SCREEN from 'tictactoe:emulated-screen';
import FIRST_SCREEN from 'tictactoe:first-screen';
import { followPointer, keepKeyboard, readEntry, readTaps, takeKeyboard } from './keyboard.js';
import { LevelChoice, pageStorage } from './level_choice.js';
import { Games } from './game_in_worker.js';
import { PlayLoop } from './play_loop.js';
import { ScreenView } from './screen_view.js';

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

// Returns where the script of the games' workers' terminal is, as the
// message terminal gives it (web/game_worker/messages.js): the site's
// file; or a blob: of the one-file page's element's text, with the Blob.
function terminalScript() {
  if (EMULATED_SCREEN.file !== undefined) {
    return { script: new URL(EMULATED_SCREEN.file, document.baseURI).href, text: null };
  }
  const text = new Blob([document.getElementById(EMULATED_SCREEN.element).textContent], { type: 'text/javascript' });
  return { script: URL.createObjectURL(text), text };
}

// Plays the page's games from the first, which the page's start began
// (start: its worker and the messages that it has sent, where the game's
// WebAssembly is and the address of the worker's script, the taps kept,
// and the radio of the level that the player chose meanwhile, or null):
// what is typed, those taps and the taps to come go to it. A click or a
// tap anywhere leaves the keyboard with the game's entry field, but a
// choice made with keys on the computer's level.
export function openPlay({ worker, messages, source, scriptUrl, taps, early }) {
  const field = document.getElementById('entry');
  const bar = document.getElementById('bar');
  const score = document.getElementById('score');
  const storage = pageStorage();
  const choice = new LevelChoice(document.querySelectorAll('#level input'), storage, (level) => games.choose(level),
    early);
  const games = new Games(source, { worker: scriptUrl, terminal: terminalScript() }, choice.level);
  const played = games.first({ worker, messages }).play();
  followPointer(field, bar);
  keepKeyboard(field, bar);
  let play = null;
  const view = new ScreenView(document.getElementById('screen'), (size) => play.resized(size));
  const parts = { view, field, tell: openLog(document.getElementById('log')), scored: (line) => {
    score.textContent = line;
  } };
  const firstScreen = Uint8Array.from(FIRST_SCREEN, (character) => character.charCodeAt(0));
  play = new PlayLoop(parts, games, firstScreen);
  play.playForever(played);
  readEntry(field, play);
  readTaps(view, play, bar, taps);
  takeKeyboard(field, document.getElementById('hint'));
}
