// The page's side of a game that runs in a worker of its own, off the
// page's thread (web/game_worker is the worker's side), and the games of
// one visit: each a new instance, with a fresh memory and an empty board,
// of the WebAssembly compiled once.
import { FROM_GAME, TO_GAME, dispatch, message } from '../game_worker/messages.js';
import { StartFailure } from './start_failure.js';

// One game in its worker. Its writes go to its screen and its reads are
// answered from there, once it has one (see attach).
export class GameInWorker {
  // Starts the game in a worker that runs the script at scriptUrl, at
  // once; the worker gets the compiled WebAssembly (module, a promise of
  // it) once it is there.
  constructor(module, scriptUrl) {
    this.screen = null;
    // The worker's messages that came before the screen.
    // Stryker disable next-line ArrayDeclaration: a message of no kind is left alone.
    this.held = [];
    this.ended = new Promise((resolve, reject) => {
      this.end = { resolve, reject };
    });
    // A failure is told when the game is played.
    this.ended.catch(() => {});
    this.worker = new Worker(scriptUrl);
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(new Error(event.message));
    };
    module.then((compiled) => this.send('start', { module: compiled }), (error) => this.fail(error));
  }

  // Sends the worker the message of kind with fields.
  send(kind, fields) {
    this.worker.postMessage(message(TO_GAME, kind, fields));
  }

  // Gives the game its screen, anything with write(bytes) and read(size),
  // which resolves to the bytes read or null; it takes what the game has
  // written so far.
  attach(screen) {
    this.screen = screen;
    this.held.splice(0).forEach((data) => this.received(data));
  }

  // Runs the game from its menu as soon as it has started; resolves to its
  // exit status when main has returned, and fails when the game cannot
  // start or stops with an error.
  play() {
    this.send('main');
    return this.ended;
  }

  // Does what a message of the worker's asks. A write that fails stops the
  // game.
  received(data) {
    if (this.screen === null) {
      this.held.push(data);
      return;
    }
    try {
      dispatch(FROM_GAME, this.handlers, data);
    } catch (error) {
      this.fail(error);
    }
  }

  // What each kind of the worker's messages does.
  get handlers() {
    return {
      output: ({ bytes }) => this.screen.write(bytes),
      read: ({ size }) => this.screen.read(size).then((bytes) => this.send('input', { bytes })),
      startFailed: ({ why }) => this.fail(new StartFailure(why)),
      exit: ({ status }) => {
        this.worker.terminate();
        this.end.resolve(status);
      },
      error: ({ why }) => this.fail(new Error(why)),
    };
  }

  // Stops the worker and fails the game.
  fail(error) {
    this.worker.terminate();
    this.end.reject(error);
  }
}

// The games of one visit to the page, from one compiled module: the game
// in play (current) and the next.
export class Games {
  // Makes games in workers that run the script at scriptUrl, from module,
  // a promise of the compiled WebAssembly; a failure to compile it is told
  // when the first game is played.
  constructor(module, scriptUrl) {
    this.module = module;
    this.scriptUrl = scriptUrl;
    this.current = null;
    module.catch(() => {});
  }

  // Starts a new game at once in a worker of its own, which becomes the
  // current game; returns it.
  next() {
    this.current = new GameInWorker(this.module, this.scriptUrl);
    return this.current;
  }
}
