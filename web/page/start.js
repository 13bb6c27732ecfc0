// The page's start, its one script that runs before the first paint, kept
// small: the first game started at once in its worker (first_game.js),
// the computer's level checked as the page's storage keeps it, and the taps
// kept (keptTaps); once the browser has painted the first frame, the page's
// module (main.js), which plays the games on the page's screen, comes as
// the page's build gives it (tictactoe:page-module): the site's file of it,
// or the one-file page's element that holds its text. Where it cannot be
// had, a line on the screen and in the log says so.
import { games, played } from './first_game.js';
import PAGE_MODULE from 'tictactoe:page-module';
import { LevelChoice, pageStorage } from './level_choice.js';
import { StartFailure, failureLine } from './start_failure.js';
import { focusWhereFree, followPointer, keepKeyboard } from './keyboard.js';

// Resolves once the browser has drawn a frame and had a turn after it.
function frameDrawn() {
  return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
}

// Resolves to the page's module, from where the page has it: { element },
// the id of the element whose text it is, in the one-file page, or
// { file }, a file of the site's.
function loadPage({ file, element }) {
  if (file !== undefined) {
    return import(file);
  }
  const text = document.getElementById(element).textContent;
  return import(URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
}

// Returns the clicks and taps on the page from now on, kept in order until
// the page's module reads them, and a function that stops keeping them.
function keptTaps() {
  const taps = [];
  const keep = (event) => taps.push(event);
  document.addEventListener('click', keep);
  return { taps, stop: () => document.removeEventListener('click', keep) };
}

// Shows, after the painted screen's lines and in the log, the line that
// says that the page's module could not be had, and keeps why in the
// console.
function pageFailed(error) {
  console.error(error);
  const line = failureLine(new StartFailure('its page\'s script could not be loaded'));
  document.getElementById('screen').append(Object.assign(document.createElement('div'), { textContent: line }));
  document.getElementById('log').append(Object.assign(document.createElement('p'), { textContent: line }));
}

// Plays the games with the page's module, once the first frame is drawn.
async function start() {
  const kept = keptTaps();
  await frameDrawn();
  let page;
  try {
    page = await loadPage(PAGE_MODULE);
  } catch (error) {
    kept.stop();
    pageFailed(error);
    return;
  }
  page.openPlay(games, played, kept);
}

// The computer's level, chosen on the page's control, which the page's
// storage keeps: checked before the page's first screen is drawn, and
// given to the games. A click or a tap anywhere, on the control too,
// leaves the keyboard with the game's entry field, from the start, which
// gives that field the keyboard at once, so that keys typed before the
// first frame, and before the page's module has come, reach the game.
new LevelChoice(document.querySelectorAll('#level input'), pageStorage(), (level) => games.choose(level));
followPointer(document.getElementById('entry'), document.getElementById('bar'));
keepKeyboard(document.getElementById('entry'), document.getElementById('bar'));
focusWhereFree(document.getElementById('entry'));
start();
