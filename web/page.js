// The page's side of the game: a terminal (xterm.js) that fits the window,
// lines typed into it with echo and Backspace, and one run of the game
// after another, each a fresh instance with an empty board.
/* global Terminal, FitAddon, createTictactoe, GAME_WASM */
'use strict';

// Control characters that the terminal sends for keys.
const ENTER = '\r';
const BACKSPACE = '\x7f';
const CTRL_H = '\b';
const CTRL_D = '\x04';
// BS, space, BS: rubs out the character left of the cursor.
const RUB_OUT = '\b \b';
// ESC c: resets the terminal, blanking the screen and the scrollback, in
// its turn after what was written before it.
const RESET = '\x1bc';
// The narrowest board line and its prompt fit this many columns.
const MIN_COLUMNS = 40;

const encoder = new TextEncoder();

// Returns the bytes that the base64 text stands for.
function decodeBase64(text) {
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
// changes size; returns it with the keyboard focus.
function openTerminal(id) {
  const terminal = new Terminal({
    convertEol: true,
    cursorBlink: true,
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
  terminal.focus();
  return terminal;
}

// The keyboard as the game's standard input, a line at a time as at a
// terminal: typed characters are echoed and gathered, Backspace takes the
// last one back, Enter sends the line, and Ctrl-D sends what is typed
// without a line end, or ends the input on an empty line.
class TypedLines {
  constructor(terminal) {
    this.terminal = terminal;
    this.line = '';
    this.sent = [];
    this.ended = false;
    this.waiting = null;
    this.onEnter = null;
  }

  // Starts a fresh input for the next run of the game.
  reset() {
    this.line = '';
    this.sent = [];
    this.ended = false;
    this.onEnter = null;
  }

  // Takes what the terminal sends for the keys pressed or text pasted.
  type(data) {
    for (const key of data) {
      if (this.onEnter !== null) {
        if (key === ENTER) {
          this.onEnter();
        }
      } else if (!this.ended) {
        this.press(key);
      }
    }
  }

  // Takes one key of the game's input.
  press(key) {
    if (key === ENTER) {
      this.terminal.write('\r\n');
      this.send(`${this.line}\n`);
    } else if (key === BACKSPACE || key === CTRL_H) {
      const characters = [...this.line];
      if (characters.length > 0) {
        this.line = characters.slice(0, -1).join('');
        this.terminal.write(RUB_OUT);
      }
    } else if (key === CTRL_D) {
      if (this.line === '') {
        this.ended = true;
        this.wake();
      } else {
        this.send(this.line);
      }
    } else if (key >= ' ') {
      this.line += key;
      this.terminal.write(key);
    }
  }

  // Sends text to the game and starts a new line.
  send(text) {
    this.sent.push(encoder.encode(text));
    this.line = '';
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
  async read(size) {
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

// Runs the game, compiled, once from its menu in a new instance; resolves
// to its exit status when it has returned.
async function playOnce(compiledGame, keyboard) {
  const game = await createTictactoe({
    noInitialRun: true,
    // A new instance of the compiled game: a fresh memory, an empty board.
    instantiateWasm: (imports, receive) => {
      compiledGame.then((compiled) => WebAssembly.instantiate(compiled, imports))
        .then((instance) => receive(instance));
      return {};
    },
    readInput: (size) => keyboard.read(size),
    // xterm.js takes the escape sequences of an xterm.
    terminalType: () => 'xterm',
    writeOutput: (bytes) => writeOutput(terminal, bytes),
  });
  return game.ccall('main', 'number', [], [], { async: true });
}

// The game's WebAssembly compiles in the background while the terminal
// opens, as soon as this script runs, before the browser reads the game's
// JavaScript that follows it in the page.
const compiledGame = WebAssembly.compile(decodeBase64(GAME_WASM));
const terminal = openTerminal('terminal');

// Plays one game after another in the terminal: when one ends, Enter
// clears the terminal and starts the next. The page calls it once the
// game's JavaScript is read.
// eslint-disable-next-line no-unused-vars
async function playForever() {
  const keyboard = new TypedLines(terminal);
  terminal.onData((data) => keyboard.type(data));
  for (;;) {
    keyboard.reset();
    await playOnce(compiledGame, keyboard);
    terminal.write('Press Enter to play again.');
    await new Promise((resolve) => {
      keyboard.onEnter = resolve;
    });
    terminal.write(RESET);
  }
}
