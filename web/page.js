// The page's side of the game: a terminal (xterm.js) that fits the window,
// lines typed in an entry field of the page's own and echoed in the
// terminal, and one run of the game after another, each a fresh instance
// with an empty board.
/* global Terminal, FitAddon, createTictactoe, GAME_WASM */
'use strict';

// Characters of the field's text that the game never gets: every control
// character but the line end.
// eslint-disable-next-line no-control-regex
const CONTROLS = /[\0-\x09\x0b-\x1f\x7f]/g;
// BS, space, BS: rubs out the character left of the cursor.
const RUB_OUT = '\b \b';
// ESC c: resets the terminal, blanking the screen and the scrollback, in
// its turn after what was written before it.
const RESET = '\x1bc';
// The narrowest board line and its prompt fit this many columns.
const MIN_COLUMNS = 40;
// The longest that the game works through typed input before the browser
// gets a turn to paint, run timers and take events, in milliseconds.
const TURN_MS = 25;

const encoder = new TextEncoder();

// Returns the bytes that the base64 text stands for: at once where the
// browser decodes base64 itself, a character at a time elsewhere.
function decodeBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') {
    return Uint8Array.fromBase64(text);
  }
  const characters = atob(text);
  const bytes = new Uint8Array(characters.length);
  for (let index = 0; index < characters.length; index++) {
    bytes[index] = characters.charCodeAt(index);
  }
  return bytes;
}

// Returns a font size, in pixels, at which MIN_COLUMNS columns fit the
// window's width, at most 16.
function fontSize() {
  const width = document.documentElement.clientWidth;
  return Math.max(8, Math.min(16, Math.floor(width / (MIN_COLUMNS * 0.62))));
}

// Makes the terminal in the element id, fitting the window now and when it
// changes size (a phone turned, its soft keyboard opened); returns it. It
// shows the game and reads it aloud; the keyboard goes to the entry field.
function openTerminal(id) {
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
    // The entry field has the focus: the cursor shows where its text goes.
    cursorInactiveStyle: 'block',
    disableStdin: true,
    fontSize: fontSize(),
    screenReaderMode: true,
  });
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

// The keyboard as the game's standard input, a line at a time as at a
// terminal. The line being typed is the entry field's text, however the
// browser edits it: keys, a phone's soft keyboard with its suggestions and
// compositions, a paste. The terminal echoes it as it changes, a line end
// sends it, and Ctrl-D sends it without a line end, or ends the input on
// an empty line.
class TypedLines {
  constructor(terminal, entry) {
    this.terminal = terminal;
    this.entry = entry;
    this.shown = '';
    this.sent = [];
    this.ended = false;
    this.waiting = null;
    this.onEnter = null;
    this.turnGiven = performance.now();
    entry.addEventListener('input', () => this.edited());
    entry.addEventListener('keydown', (event) => {
      if (event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === 'd') {
        event.preventDefault();
        this.endOfInput();
      }
    });
  }

  // Starts a fresh input for the next run of the game.
  reset() {
    this.entry.value = '';
    this.shown = '';
    this.sent = [];
    this.ended = false;
    this.onEnter = null;
  }

  // Takes the field's text after a change: sends each line that a line end
  // completes and echoes the line still being typed. Once the input has
  // ended, or while a game's end waits for Enter, nothing is kept.
  edited() {
    // The task of the edit began about now: the game's reads that follow
    // in it share its time.
    this.turnGiven = performance.now();
    const lines = this.entry.value.replace(/\r\n?/g, '\n').replace(CONTROLS, '').split('\n');
    let rest = lines.pop();
    for (const line of lines) {
      this.enter(line);
    }
    if (this.ended || this.onEnter !== null) {
      rest = '';
    }
    // The field is left alone while it holds only the line being typed, as
    // a phone's keyboard may be composing in it.
    if (this.entry.value !== rest) {
      this.entry.value = rest;
    }
    this.echo(rest);
  }

  // Takes a line ended by Enter.
  enter(line) {
    if (this.onEnter !== null) {
      this.onEnter();
    } else if (!this.ended) {
      this.echo(line);
      this.terminal.write('\r\n');
      this.shown = '';
      this.send(`${line}\n`);
    }
  }

  // Ctrl-D: sends the line typed so far without a line end, or ends the
  // input when nothing is typed.
  endOfInput() {
    if (this.ended || this.onEnter !== null) {
      return;
    }
    if (this.entry.value === '') {
      this.ended = true;
      this.wake();
    } else {
      const line = this.entry.value;
      this.entry.value = '';
      this.shown = '';
      this.send(line);
    }
  }

  // Shows text as the line being typed: rubs out the characters of the
  // line shown that differ from it, then writes the rest of it.
  echo(text) {
    const shown = [...this.shown];
    const typed = [...text];
    let same = 0;
    while (same < shown.length && same < typed.length && shown[same] === typed[same]) {
      same++;
    }
    this.terminal.write(RUB_OUT.repeat(shown.length - same) + typed.slice(same).join(''));
    this.shown = text;
  }

  // Sends text to the game.
  send(text) {
    this.sent.push(encoder.encode(text));
    this.wake();
  }

  wake() {
    if (this.waiting !== null) {
      const waiting = this.waiting;
      this.waiting = null;
      waiting();
    }
  }

  // Resolves to at most size bytes of what was sent, or null at the end.
  // A game that reads one line after another of a long paste gives the
  // browser a turn once TURN_MS have passed since the edit that sent them
  // began, or since the last turn; one that waits for a key gives it one
  // while it waits.
  async read(size) {
    if (performance.now() - this.turnGiven > TURN_MS) {
      await new Promise((resolve) => setTimeout(resolve, 0));
      this.turnGiven = performance.now();
    }
    while (this.sent.length === 0 && !this.ended) {
      await new Promise((resolve) => {
        this.waiting = resolve;
      });
    }
    if (this.sent.length === 0) {
      return null;
    }
    const bytes = this.sent.shift();
    if (bytes.length > size) {
      this.sent.unshift(bytes.subarray(size));
    }
    return bytes.subarray(0, size);
  }
}

// Hands what the game writes to the terminal; returns 0, as the terminal
// takes every byte. The game's memory is reused, so the bytes are copied.
function writeOutput(terminal, bytes) {
  terminal.write(bytes.slice());
  return 0;
}

// A failure that keeps the game from starting, in the words that tell a
// player why.
class StartFailure extends Error {}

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

// Runs the game, compiled, once from its menu in a new instance; resolves
// to its exit status when it has returned, and fails when it cannot
// start or stops with an error.
function playOnce(compiledGame, keyboard) {
  let instanceFailed;
  const noInstance = new Promise((resolve, reject) => {
    instanceFailed = (error) => reject(new StartFailure(`its WebAssembly could not be instantiated (${error.message})`));
  });
  const played = createTictactoe({
    noInitialRun: true,
    // A new instance of the compiled game: a fresh memory, an empty board.
    instantiateWasm: (imports, receive) => {
      compiledGame.then((compiled) => WebAssembly.instantiate(compiled, imports).then(receive, instanceFailed),
        () => {});
      return {};
    },
    readInput: (size) => keyboard.read(size),
    // xterm.js takes the escape sequences of an xterm.
    terminalType: () => 'xterm',
    writeOutput: (bytes) => writeOutput(terminal, bytes),
  }).then((game) => game.ccall('main', 'number', [], [], { async: true }));
  return compiledGame.then(() => Promise.race([played, noInstance]));
}

// Resolves to the answer of the host to a request for url; fails, saying
// so, when none comes or it is not ok.
function load(url) {
  return fetch(url).then((response) => {
    if (!response.ok) {
      throw new StartFailure(`its WebAssembly could not be loaded (${response.status})`);
    }
    return response;
  }, () => {
    throw new StartFailure('its WebAssembly could not be loaded (no answer from the host)');
  });
}

// Resolves to the WebAssembly of the file at url, compiled as it arrives
// where the host names its type, application/wasm, and once it is all
// there elsewhere.
function compileFile(url) {
  return WebAssembly.compileStreaming(load(url)).catch((error) => {
    if (!(error instanceof TypeError)) {
      throw error;
    }
    return load(url).then((response) => response.arrayBuffer()).then((bytes) => WebAssembly.compile(bytes));
  });
}

// The game's WebAssembly compiles in the background while the terminal
// opens, as soon as this script runs, before the browser reads the game's
// JavaScript that follows it in the page: from the page itself, or in the
// site, where the page holds none, from the site's file of it.
const compiledGame = GAME_WASM.file === undefined ? WebAssembly.compile(decodeBase64(GAME_WASM.base64))
  : compileFile(GAME_WASM.file);
// Its failure is told when the first game would start.
compiledGame.catch(() => {});
const terminal = openTerminal('terminal');

// Plays one game after another in the terminal: when one ends, Enter
// clears the terminal and starts the next. A game that cannot start or
// stops with an error ends the play with a line that says so. The page
// calls it once the game's JavaScript is read.
// eslint-disable-next-line no-unused-vars
async function playForever() {
  const entry = document.getElementById('entry');
  const keyboard = new TypedLines(terminal, entry);
  takeKeyboard(entry, terminal);
  for (;;) {
    keyboard.reset();
    try {
      await playOnce(compiledGame, keyboard);
    } catch (error) {
      console.error(error);
      // CR LF: a new line, unless the cursor stands at the start of one.
      terminal.write(`${terminal.buffer.active.cursorX > 0 ? '\r\n' : ''}${failureLine(error)}\r\n`);
      return;
    }
    terminal.write('Press Enter to play again.');
    await new Promise((resolve) => {
      keyboard.onEnter = resolve;
    });
    terminal.write(RESET);
  }
}
