// The page: the first game started at once in its worker
// (first_game.js), which compiles the game's WebAssembly; then the page's
// screen, the entry field whose lines it shows, the taps on it, the log
// that a screen reader reads, and one game after another (play_loop.js).
// The screen is the game's first screen painted in the page's HTML, as the
// build recorded it (tictactoe:first-screen, its bytes as latin1 text): the
// first game's display takes it as shown, and every later screen is drawn
// into it. The keys and the taps are read from the start; the play begins
// once the browser has painted the page's first frame, which nothing here
// holds back, and takes what came before.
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

// Returns what takes the keyboard's and the taps' calls for the play until
// it begins, then passes them to it: begin(play) begins it, with the taps
// and Ctrl-D that came before (the field's text it takes itself).
function playToCome() {
  const before = [];
  const coming = { play: null, edited: () => coming.play?.edited() };
  for (const name of ['tapped', 'endOfInput', 'resized']) {
    coming[name] = (...given) => (coming.play === null ? before.push([name, given]) : coming.play[name](...given));
  }
  coming.begin = (play) => {
    coming.play = play;
    before.splice(0).forEach(([name, given]) => play[name](...given));
  };
  return coming;
}

// Resolves once the browser has drawn a frame and had a turn after it.
function frameDrawn() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// Reads the keyboard and the taps at once, and plays games with the page's
// parts once the first frame is drawn, from the first, whose play resolves
// to played.
async function openPlay() {
  const field = document.getElementById('entry');
  const bar = document.getElementById('bar');
  const coming = playToCome();
  const view = new ScreenView(document.getElementById('screen'), (size) => coming.resized(size));
  readEntry(field, coming);
  readTaps(view, coming, bar);
  takeKeyboard(field, document.getElementById('hint'), bar);
  await frameDrawn();
  const score = document.getElementById('score');
  const parts = { view, field, tell: openLog(document.getElementById('log')), scored: (line) => {
    score.textContent = line;
  } };
  const firstScreen = Uint8Array.from(FIRST_SCREEN, (character) => character.charCodeAt(0));
  const play = new PlayLoop(parts, games, firstScreen);
  play.playForever(played);
  coming.begin(play);
}

// The computer's level, chosen on the page's control, which the page's
// storage keeps: checked before the page's first screen is drawn, and
// given to the games. A click on the control leaves the keyboard with the
// game's entry field, from the start.
new LevelChoice(document.querySelectorAll('#level input'), pageStorage(), (level) => games.choose(level));
keepKeyboard(document.getElementById('entry'), document.getElementById('bar'));
openPlay();
