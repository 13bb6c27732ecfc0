// The page's keyboard: an entry field of the page's own, which takes the
// focus wherever the page is touched, and whose edits, Ctrl-D and taps on
// the page's screen go to the page's play, from the first paint on.

// Returns true for a click that keys made (its count of presses 0) on the
// element apart: an arrow key's choice on its control, which keeps the
// keyboard there.
function madeByKeys(event, apart) {
  return event.detail === 0 && apart.contains(event.target);
}

// Gives the entry field the keyboard whenever the page is touched or
// clicked anywhere, from the page module's start on (the page's start does
// the same before), so that keys typed
// after it reach the game, and on a phone its soft keyboard stays open;
// but not for a click that keys made on the element apart, whose control
// keeps a choice made with its keys. The screen's text can still be
// selected.
export function followPointer(entry, apart) {
  const focus = () => entry.focus();
  document.addEventListener('pointerdown', focus);
  document.addEventListener('click', (event) => {
    if (!madeByKeys(event, apart)) {
      focus();
    }
  });
}

// Gives the entry field the keyboard focus at the page module's first
// frame, where nothing has it; on a touch screen the hint says that a tap
// brings up the keyboard until the first key.
export function takeKeyboard(entry, hint) {
  hint.hidden = !window.matchMedia('(pointer: coarse)').matches;
  const hide = () => {
    hint.hidden = true;
  };
  entry.addEventListener('keydown', hide, { once: true });
  entry.addEventListener('input', hide, { once: true });
  requestAnimationFrame(() => focusWhereFree(entry));
}

// Gives the entry field the keyboard where nothing has it, at the page
// module's first frame, as the page's start does before its first; a key
// that moved it on (Tab to the computer's level) keeps it there.
export function focusWhereFree(entry) {
  if (document.activeElement === null || document.activeElement === document.body) {
    entry.focus();
  }
}

// Gives the entry field the keyboard back after a click or a tap on the
// element apart, whose control some browsers give the focus once the click
// is done; a choice made with keys, whose click counts no press, keeps it
// there, so that the next arrow moves the choice on.
export function keepKeyboard(entry, apart) {
  apart.addEventListener('click', (event) => {
    if (event.detail > 0) {
      setTimeout(() => entry.focus(), 0);
    }
  });
}

// Sends the entry field's edits and Ctrl-D to play (its edited and
// endOfInput).
export function readEntry(entry, play) {
  entry.addEventListener('input', () => play.edited());
  entry.addEventListener('keydown', (event) => {
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'd') {
      event.preventDefault();
      play.endOfInput();
    }
  });
}

// A tap this soon after the last, in milliseconds, and this near it, in
// CSS pixels (about a fingertip's width), is the second of a double tap,
// which answers nothing.
const DOUBLE_TAP_MS = 400;
const DOUBLE_TAP_PIXELS = 32;

// Sends each tap or click on the page to play (its tapped), those given
// (earlier, made before) first, with where it fell on the page's screen (a
// ScreenView), but the second tap of a double tap and those on the element
// apart, which are its own.
export function readTaps(view, play, apart, earlier = []) {
  let lastTap = { timeStamp: -Infinity, clientX: 0, clientY: 0 };
  const tapped = (event) => {
    if (apart.contains(event.target)) {
      return;
    }
    const double = event.timeStamp - lastTap.timeStamp < DOUBLE_TAP_MS &&
      Math.hypot(event.clientX - lastTap.clientX, event.clientY - lastTap.clientY) < DOUBLE_TAP_PIXELS;
    lastTap = event;
    if (!double) {
      play.tapped(view.at(event));
    }
  };
  earlier.forEach(tapped);
  document.addEventListener('click', tapped);
}
