// The script of a game's worker: it runs one game for the page, off the
// page's own thread. The game's JavaScript, which emscripten makes from the
// game's C++, comes in as the build gives it (tictactoe:game). The page
// sends the game's WebAssembly (to the first game's worker, where it is,
// which the worker compiles as it arrives, off the page's thread, and
// sends back compiled; to each later one, the compiled module), the
// computer's level each time it is chosen, asks for main, and answers each
// read; the worker sends each write and each read's size, and how the game
// ended (messages.js lists every kind). Its terminal (emulated_screen.js,
// whose script the page gives, run once the page gives the screen's size:
// the game starts without it) shows what the page draws, the game's
// output and the typed line, and tells the page its rows.
import createTictactoe from 'tictactoe:game';
import { FROM_GAME, TO_GAME, dispatch, message } from './messages.js';
import { compileGame } from './game_wasm.js';
import { scriptUrlPolicy } from '../page/trusted_script_url.js';

// Sends the page the message of kind with fields.
function tell(kind, fields) {
  postMessage(message(FROM_GAME, kind, fields));
}

// What the worker holds: the game's instance once it has started, whether
// main was asked for, the game's read that waits for its input, the
// computer's level last chosen on the page, where the terminal's script
// is, and the terminal, which resolves once the page has given its size
// and the terminal's script has run.
const state = { instance: null, mainAsked: false, inputArrived: null, level: null, terminal: null, screen: null };

// Makes a new instance of the compiled module, with its runtime started,
// and runs main once it is ready and asked for; tells the page why when
// no instance could be made.
function start(module) {
  createTictactoe({
    noInitialRun: true,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then(receive,
        (error) => tell('startFailed', { why: `its WebAssembly could not be instantiated (${error.message})` }));
      return {};
    },
    readInput: (size) => new Promise((resolve) => {
      state.inputArrived = resolve;
      tell('read', { size });
    }),
    // The worker's terminal, xterm.js's, takes the escape sequences of an
    // xterm.
    terminalType: () => 'xterm',
    computerLevel: () => state.level,
    // The page's terminal takes every byte; the bytes are copied, as the
    // game's memory holds them only until its next write.
    writeOutput: (bytes) => {
      tell('output', { bytes: bytes.slice() });
      return 0;
    },
  }).then((instance) => {
    state.instance = instance;
    if (state.mainAsked) {
      run();
    }
  });
}

// Compiles the game's WebAssembly from where the page has it (source, see
// game_wasm.js) as its bytes arrive, sends the page the module for its
// later games, and starts the game; tells the page why when it cannot.
function compileAndStart(source) {
  compileGame(source).then((module) => {
    tell('compiled', { module });
    start(module);
  }, (error) => tell('startFailed', { why: error.message }));
}

// Runs main, and tells the page its exit status or the error that
// stopped it, thrown at once or later.
function run() {
  Promise.resolve().then(() => state.instance.ccall('main', 'number', [], [], { async: true }))
    .then((status) => tell('exit', { status }), (error) => tell('error', { why: String(error?.message ?? error) }));
}

const HANDLERS = {
  compile: ({ source }) => compileAndStart(source),
  start: ({ module }) => start(module),
  level: ({ level }) => {
    state.level = level;
  },
  main: () => {
    state.mainAsked = true;
    if (state.instance !== null) {
      run();
    }
  },
  input: ({ bytes }) => {
    const arrived = state.inputArrived;
    state.inputArrived = null;
    arrived(bytes);
  },
  terminal: (terminal) => {
    state.terminal = terminal;
  },
  screen: ({ columns, rows }) => {
    if (state.screen === null) {
      state.screen = openScreen(columns, rows);
    } else {
      withScreen((screen) => screen.resize(columns, rows));
    }
  },
  draw: ({ text }) => withScreen((screen) => screen.write(text)),
};

// Runs the terminal's script, a classic one (which gives the module's
// exports as tictactoeTerminal), from where the page has it (see
// messages.js): its address; or, where the browser lets no worker of a
// page from disk read the page's blob: (Chromium), a blob: that the worker
// makes of its text (which WebKit, for its part, refuses).
function runTerminal({ script, text }) {
  const trusted = scriptUrlPolicy('tictactoe-terminal');
  try {
    importScripts(trusted(script));
  } catch (error) {
    if (text === null) {
      throw error;
    }
    importScripts(trusted(URL.createObjectURL(text)));
  }
}

// Resolves to the worker's terminal, columns wide and rows high, once its
// script has run; tells the page when it cannot, and the game cannot be
// shown.
function openScreen(columns, rows) {
  const opened = new Promise((resolve) => {
    runTerminal(state.terminal);
    resolve(self.tictactoeTerminal.EmulatedScreen);
  }).then((EmulatedScreen) => new EmulatedScreen(columns, rows, (drawn) => tell('drawn', drawn)));
  opened.catch(() => tell('startFailed', { why: 'its terminal\'s script could not be loaded' }));
  return opened;
}

// Does use with the worker's terminal once it is there; nothing where it
// could not be had, which the page was told.
function withScreen(use) {
  state.screen.then(use, () => {});
}

// The messages that the worker's name holds, where the page gave it any,
// come first.
for (const data of self.name === '' ? [] : JSON.parse(self.name)) {
  dispatch(TO_GAME, HANDLERS, data);
}
addEventListener('message', ({ data }) => dispatch(TO_GAME, HANDLERS, data));
