// The page's module, which the page's start (start.js) imports once the
// first frame is drawn: the page's screen, the entry field whose lines it
// shows, the taps on it, the log that a screen reader reads, and one game
// after another (play_loop.js). The screen is the game's first screen
// painted in the page's HTML, as the build recorded it
// (tictactoe:first-screen, its bytes as latin1 text): the first game's
// display takes it as shown, and every later screen is drawn into it.
import FIRST_SCREEN from 'tictactoe:first-screen';
import { readEntry, readTaps, takeKeyboard } from './keyboard.js';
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

// Plays games (a Games) with the page's parts, from the first, whose play
// resolves to played: what is typed, and the taps kept ({ taps, stop }, see
// start.js) and those to come, go to it.
export function openPlay(games, played, kept) {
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
  kept.stop();
  readTaps(view, play, bar, kept.taps);
  takeKeyboard(field, document.getElementById('hint'));
}
