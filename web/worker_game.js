// The game's side on the page: each game runs in a worker of its own, off
// the page's thread (game_worker.js is its side there). The page holds
// this script before the terminal's, so that the first game starts at
// once, while the browser reads xterm.js and opens the terminal, and plays
// as soon as it can; what it writes before the terminal is there waits
// for it.
/* global GAME_WASM, GAME_WORKER_SOURCE */
'use strict';

// Returns the bytes that the base64 text stands for: at once where the
// browser decodes base64 itself, a character at a time elsewhere.
function decodeBase64(text) {
  if (typeof Uint8Array.fromBase64 === 'function') {
    return Uint8Array.fromBase64(text);
  }
  const characters = atob(text);
  const bytes = new Uint8Array(characters.length);
  // Stryker disable next-line EqualityOperator: a write past a typed array's end does nothing.
  for (let index = 0; index < characters.length; index++) {
    bytes[index] = characters.charCodeAt(index);
  }
  return bytes;
}

// A failure that keeps the game from starting, in the words that tell a
// player why.
class StartFailure extends Error {}

// A game run in a worker of its own, from the game's WebAssembly (wasm
// resolves to what the worker is sent of it: see game_worker.js): a new
// instance, with a fresh memory and an empty board, whose reads and writes
// go to its input (a LineInput), once it has one.
class WorkerGame {
  // Starts the game in a worker that runs script, at once; the worker gets
  // the WebAssembly once it is there. The module that the worker compiled,
  // if it did, is kept in module.
  constructor(wasm, script, input = null) {
    this.input = input;
    // The worker's messages that came before the input.
    this.held = [];
    this.module = null;
    this.ended = new Promise((resolve, reject) => {
      this.end = { resolve, reject };
    });
    // A failure is told when the game is played.
    this.ended.catch(() => {});
    this.worker = new Worker(script);
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(new Error(event.message));
    };
    wasm.then((message) => this.worker.postMessage(message), (error) => this.fail(error));
  }

  // Gives the game its input, which takes what it has written so far.
  attach(input) {
    this.input = input;
    this.held.splice(0).forEach((data) => this.received(data));
  }

  // Runs the game from its menu as soon as it has started; resolves to its
  // exit status when main has returned, and fails when the game cannot
  // start or stops with an error.
  play() {
    this.worker.postMessage({ main: true });
    return this.ended;
  }

  // Does what a message of the worker's asks: a write, a read, the module
  // that it compiled, or the news of the game's end. A write that fails
  // stops the game.
  received(data) {
    if (this.input === null) {
      this.held.push(data);
      return;
    }
    try {
      if (data.output) {
        this.input.output(data.output);
      } else if ('read' in data) {
        this.input.read(data.read).then((input) => this.worker.postMessage({ input }));
      } else if (data.compiled) {
        this.module = data.compiled;
      } else if ('startFailed' in data) {
        this.fail(new StartFailure(data.startFailed));
      } else if ('exit' in data) {
        this.worker.terminate();
        this.end.resolve(data.exit);
      } else if ('error' in data) {
        this.fail(new Error(data.error));
      }
    } catch (error) {
      this.fail(error);
    }
  }

  // Stops the worker and fails the game.
  fail(error) {
    this.worker.terminate();
    this.end.reject(error);
  }
}

// The address of the script of the worker that runs a game.
const GAME_WORKER = URL.createObjectURL(new Blob([GAME_WORKER_SOURCE], { type: 'text/javascript' }));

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

// The game's WebAssembly as its worker is sent it: in the one-file page,
// as the page holds it, for the first game's worker to inflate and
// compile; in the site, compiled in the background from the site's file of
// it, as it arrives. Each later game gets the compiled module.
let wasm = GAME_WASM.file === undefined ? Promise.resolve({ gzip: decodeBase64(GAME_WASM.gzip) })
  : compileFile(GAME_WASM.file).then((module) => ({ module }));
// Its failure is told when the first game would start.
wasm.catch(() => {});

// The first game, started at once; played resolves when it has ended.
let game = new WorkerGame(wasm, GAME_WORKER);
let played = game.play();
