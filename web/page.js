// The page's side of the game: a terminal (xterm.js) that fits the window,
// lines typed in an entry field of the page's own and shown in the
// terminal (line_input.js), taps on the board and the menu answered as
// typed, the game's lines told to a screen reader (game_screen.js), and one
// run of the game after another, each a fresh instance with an empty
// board.
/* global Terminal, FitAddon, WorkerGame, GAME_WORKER, StartFailure, wasm: writable, game: writable,
   played: writable, LineInput, UNICODE_WIDTHS, Speech, TEXTS, promptKind,
   tapAnswer */
'use strict';

// ESC c: resets the terminal, blanking the screen and the scrollback, in
// its turn after what was written before it.
const RESET = '\x1bc';
// The narrowest board line and its prompt fit this many columns.
const MIN_COLUMNS = 40;
// A tap this soon after the last, in milliseconds, and this near it, in
// CSS pixels (about a fingertip's width), is the second of a double tap,
// which answers nothing.
const DOUBLE_TAP_MS = 400;
const DOUBLE_TAP_PIXELS = 32;

// Returns a font size, in pixels, at which MIN_COLUMNS columns fit the
// window's width, at most 16.
function fontSize() {
  const width = document.documentElement.clientWidth;
  return Math.max(8, Math.min(16, Math.floor(width / (MIN_COLUMNS * 0.62))));
}

// Makes the terminal in the element id, fitting the window now and when it
// changes size (a phone turned, its soft keyboard opened); returns it. It
// shows the game, laying characters out as the typed line counts them;
// the keyboard goes to the entry field, and a screen reader reads the
// page's log.
function openTerminal(id) {
  const terminal = new Terminal({
    // For the widths of characters, which it calls proposed.
    allowProposedApi: true,
    convertEol: true,
    cursorBlink: true,
    // The entry field has the focus: the cursor shows where its text goes.
    cursorInactiveStyle: 'block',
    disableStdin: true,
    fontSize: fontSize(),
  });
  terminal.unicode.register(UNICODE_WIDTHS);
  terminal.unicode.activeVersion = UNICODE_WIDTHS.version;
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  terminal.open(document.getElementById(id));
  fit.fit();
  window.addEventListener('resize', () => {
    terminal.options.fontSize = fontSize();
    fit.fit();
  });
  return terminal;
}

// Gives the entry field the keyboard focus at once and whenever the page
// is touched or clicked anywhere, which on a phone opens its soft keyboard;
// xterm.js's own text area hands it on at once, and the terminal's text
// can still be selected. On a touch screen a hint says so until the first
// key.
function takeKeyboard(entry, terminal) {
  const focus = () => entry.focus();
  document.addEventListener('pointerdown', focus);
  document.addEventListener('click', focus);
  terminal.textarea.tabIndex = -1;
  terminal.textarea.addEventListener('focus', () => entry.focus());
  const hint = document.getElementById('hint');
  hint.hidden = !window.matchMedia('(pointer: coarse)').matches;
  const hide = () => {
    hint.hidden = true;
  };
  entry.addEventListener('keydown', hide, { once: true });
  entry.addEventListener('input', hide, { once: true });
  // The terminal draws its cursor once it has had the focus, which it
  // hands on to the entry field at once.
  terminal.focus();
  entry.focus();
}

// Returns the line input of the entry field, shown in terminal: the
// field's edits and Ctrl-D go to it.
function readField(entry, terminal) {
  const input = new LineInput(terminal, entry);
  entry.addEventListener('input', () => input.edited());
  entry.addEventListener('keydown', (event) => {
    if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'd') {
      event.preventDefault();
      input.endOfInput();
    }
  });
  return input;
}

// Returns a function that adds a line to the page's log (id), which a
// screen reader reads as each line comes; called with null, it empties the
// log.
function openLog(id) {
  const log = document.getElementById(id);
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

// Tells the game's lines to the log, with the prompt that each wait for
// input ends at, and sets the entry field's keyboard to the prompt's: a
// number pad at the menu and at a position prompt. Returns a function
// that tells which prompt the game waits at ('menu', 'position', 'name' or
// null), while it waits.
function followGame(input, entry, tell) {
  const speech = new Speech(tell);
  let lastLine = '';
  let kind = null;
  input.onLine = (line) => {
    lastLine = line;
    speech.line(line);
  };
  input.onWaiting = (begun) => {
    if (begun !== '') {
      tell(begun);
    }
    kind = promptKind(lastLine, begun);
    entry.inputMode = kind === 'menu' || kind === 'position' ? 'numeric' : 'text';
  };
  return () => (input.lineAwaited ? kind : null);
}

// Returns the lines of the terminal's screen, without the spaces at their
// ends, and the line and column of the screen at the point of event.
function screenAt(terminal, event) {
  const buffer = terminal.buffer.active;
  const lines = Array.from({ length: terminal.rows }, (_, row) =>
    buffer.getLine(buffer.viewportY + row)?.translateToString(true) ?? '');
  const { left, top, width, height } = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
  const line = Math.floor(((event.clientY - top) / height) * terminal.rows);
  const column = Math.floor(((event.clientX - left) / width) * terminal.cols);
  return { lines, line, column };
}

// Plays a tap or click as typed: on a board's cell at a position prompt,
// that cell's number; on the menu's first or second line, that mode; at
// the end of a game, anywhere, Enter. Anything else, and the second tap of
// a double tap, types nothing.
function playTaps(terminal, input, awaited) {
  let lastTap = { timeStamp: -Infinity, clientX: 0, clientY: 0 };
  document.addEventListener('click', (event) => {
    const double = event.timeStamp - lastTap.timeStamp < DOUBLE_TAP_MS &&
      Math.hypot(event.clientX - lastTap.clientX, event.clientY - lastTap.clientY) < DOUBLE_TAP_PIXELS;
    lastTap = event;
    if (double) {
      return;
    }
    if (input.onEnter !== null) {
      input.onEnter();
      return;
    }
    const kind = awaited();
    const { lines, line, column } = screenAt(terminal, event);
    const answer = kind === null ? null : tapAnswer(kind, lines, line, column);
    if (answer !== null) {
      input.enterInstead(String(answer));
    }
  });
}

// Returns the line that tells a player what stopped the game, from the
// error that stopped it.
function failureLine(error) {
  let why = `The game stopped with an error: ${error?.message ?? error}.`;
  if (error instanceof StartFailure) {
    why = `The game could not start: ${error.message}.`;
  } else if (error instanceof WebAssembly.CompileError) {
    why = 'The game could not start: its WebAssembly could not be compiled.';
  }
  return `${why} Reload to try again.`;
}

// Opens the terminal, the entry field's line input shown in it, the taps
// and the screen reader's log; returns the terminal, the input and the
// log's function.
function openPlay() {
  const terminal = openTerminal('terminal');
  const entry = document.getElementById('entry');
  const input = readField(entry, terminal);
  const tell = openLog('log');
  playTaps(terminal, input, followGame(input, entry, tell));
  takeKeyboard(entry, terminal);
  return { terminal, input, tell };
}

// Writes the line that tells what stopped the game, from the error that
// stopped it, to the terminal and the log.
function tellFailure({ terminal, tell }, error) {
  console.error(error);
  const line = failureLine(error);
  // CR LF: a new line, unless the cursor stands at the start of one.
  terminal.write(`${terminal.buffer.active.cursorX > 0 ? '\r\n' : ''}${line}\r\n`);
  tell(line);
}

// The terminal opens while the first game starts, and takes its reads and
// writes.
const page = openPlay();
game.attach(page.input);

// Plays one game after another in the terminal: when one ends, Enter
// clears the terminal and plays the next, which starts in its worker while
// the end of the last is on the screen. A game that cannot start or stops
// with an error ends the play with a line that says so. The page calls it
// once it has read the whole page.
// eslint-disable-next-line no-unused-vars
async function playForever() {
  for (;;) {
    try {
      await played;
    } catch (error) {
      tellFailure(page, error);
      return;
    }
    if (game.module !== null) {
      wasm = Promise.resolve({ module: game.module });
    }
    game = new WorkerGame(wasm, GAME_WORKER, page.input);
    page.terminal.write(TEXTS.again);
    page.tell(TEXTS.again);
    await page.input.enterPressed();
    page.terminal.write(RESET);
    // A fresh input: what is typed from here on is the next game's.
    page.input.reset();
    page.tell(null);
    played = game.play();
  }
}
