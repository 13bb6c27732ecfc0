// The page: the first game started at once in its worker
// (first_game.js), which compiles the game's WebAssembly; then the page's
// screen, the entry field whose lines it shows, the taps on it, the log
// that a screen reader reads, and one game after another (play_loop.js).
// The screen is the game's first screen painted in the page's HTML, as the
// build recorded it (tictactoe:first-screen, its bytes as latin1 text): the
// first game's display takes it as shown, and every later screen is drawn
// into it. Keys and taps go to the game from the first paint on.
import { games, played } from './first_game.js';
import FIRST_SCREEN from 'tictactoe:first-screen';
import { LevelChoice, pageStorage } from './level_choice.js';
import { keepKeyboard, readEntry, readTaps, takeKeyboard } from './keyboard.js';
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

// Plays games with the page's parts, from the first, whose play resolves
// to played.
function openPlay() {
  const field = document.getElementById('entry');
  const bar = document.getElementById('bar');
  const score = document.getElementById('score');
  let play = null;
  const view = new ScreenView(document.getElementById('screen'), (size) => play.resized(size));
  const parts = { view, field, tell: openLog(document.getElementById('log')), scored: (line) => {
    score.textContent = line;
  } };
  const firstScreen = Uint8Array.from(FIRST_SCREEN, (character) => character.charCodeAt(0));
  play = new PlayLoop(parts, games, firstScreen);
  play.playForever(played);
  readEntry(field, play);
  readTaps(view, play, bar);
  takeKeyboard(field, document.getElementById('hint'), bar);
}

// The computer's level, chosen on the page's control, which the page's
// storage keeps: checked before the page's first screen is drawn, and
// given to the games. A click on the control leaves the keyboard with the
// game's entry field, from the start.
new LevelChoice(document.querySelectorAll('#level input'), pageStorage(), (level) => games.choose(level));
keepKeyboard(document.getElementById('entry'), document.getElementById('bar'));
openPlay();
