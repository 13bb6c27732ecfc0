// The page's side of a game that runs in a worker of its own, off the
// page's thread (web/game_worker is the worker's side), and the games of
// one visit: each a new instance, with a fresh memory and an empty board,
// of the WebAssembly that the first game's worker compiled.
import { FROM_GAME, TO_GAME, dispatch, message } from '../game_worker/messages.js';
import { StartFailure } from './start_failure.js';

// The terminal that the page's line input writes to for a game: the
// worker's, which tells the page's screen what it then shows (see
// GameInWorker.openScreen). What is written in one task goes to the worker
// in one message, at the task's end: a paste of many lines costs the
// page's thread one message, not one a line.
class WorkerTerminal {
  // Writes to game's worker, whose screen is size ({ columns, rows }),
  // once the worker knows where its terminal's script is.
  constructor(game, size) {
    this.game = game;
    this.unsent = '';
    game.send('terminal', game.scripts.terminal);
    this.resize(size);
  }

  // The columns of the screen, as the line input lays its text out.
  get cols() {
    return this.size.columns;
  }

  // Makes the worker's terminal size ({ columns, rows }), after what was
  // written before.
  resize(size) {
    this.sendWritten();
    this.size = size;
    this.game.send('screen', size);
  }

  // Has the worker's terminal show text, once the task that writes it ends.
  write(text) {
    // Stryker disable next-line ConditionalExpression: a task's end that sends once more finds nothing left to send.
    if (this.unsent === '') {
      queueMicrotask(() => this.sendWritten());
    }
    this.unsent += text;
  }

  // Sends the worker what was written and not yet sent, if anything.
  sendWritten() {
    if (this.unsent !== '') {
      this.game.send('draw', { text: this.unsent });
      this.unsent = '';
    }
  }
}

// One game in its worker. Its writes go to its screen and its reads are
// answered from there, once it has one (see attach); what its worker's
// terminal shows goes to the page's screen, once it has that (see
// openScreen).
export class GameInWorker {
  // Starts the game in a worker that runs the script at scripts.worker, at
  // once, and sends it the game's WebAssembly (sending, the message that
  // sends it: compile or start) and the computer's level; or, where begun
  // is given ({ worker, messages }), takes that worker, which the page's
  // start made with the messages that start the game and main in its
  // name, with the messages that it has sent so far, and sends it the
  // level. The module that the worker compiled goes to compiled;
  // scripts.terminal says where its terminal's script is (see the message
  // terminal).
  constructor(sending, scripts, compiled, level, begun = null) {
    this.begun = begun !== null;
    this.scripts = scripts;
    this.screen = null;
    this.view = null;
    // Whether the worker's terminal has drawn: it draws on after a failure.
    this.draws = false;
    // The worker's messages that came before the screen.
    // Stryker disable next-line ArrayDeclaration: a message of no kind is left alone.
    this.held = [];
    this.ended = new Promise((resolve, reject) => {
      this.end = { resolve, reject };
    });
    // A failure is told when the game is played.
    this.ended.catch(() => {});
    // What each kind of the worker's messages does.
    this.handlers = {
      compiled: ({ module }) => compiled(module),
      output: ({ bytes }) => this.screen.write(bytes),
      read: ({ size }) => this.screen.read(size).then((bytes) => this.send('input', { bytes })),
      startFailed: ({ why }) => this.fail(new StartFailure(why)),
      exit: ({ status }) => this.end.resolve(status),
      error: ({ why }) => this.fail(new Error(why)),
      drawn: (drawn) => {
        this.draws = true;
        this.view?.draw(drawn);
      },
    };
    this.worker = begun?.worker ?? new Worker(scripts.worker, { name: '' });
    this.worker.onmessage = ({ data }) => this.received(data);
    this.worker.onerror = (event) => {
      event.preventDefault();
      this.fail(new Error(event.message));
    };
    begun?.messages.forEach((data) => this.received(data));
    if (!this.begun) {
      this.send(sending.kind, sending);
    }
    this.choose(level);
  }

  // Tells the game the computer's level chosen, which it takes if it has
  // not yet started a game against the computer.
  choose(level) {
    this.send('level', { level });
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

  // Returns the terminal that the page writes the game's screen to, its
  // worker's, whose drawing goes to view (anything with size, { columns,
  // rows }, and draw(drawn)) until the game is closed.
  openScreen(view) {
    this.view = view;
    return new WorkerTerminal(this, view.size);
  }

  // Stops the game's worker, once its screen is no longer shown: what it
  // draws then goes nowhere.
  close() {
    this.view = null;
    this.worker.terminate();
  }

  // Runs the game from its menu as soon as it has started; resolves to its
  // exit status when main has returned, and fails when the game cannot
  // start or stops with an error.
  play() {
    if (!this.begun) {
      this.send('main');
    }
    return this.ended;
  }

  // Does what a message of the worker's asks. A write that fails stops the
  // game. Until the game has its screen, all but the drawing waits.
  received(data) {
    if (this.screen === null && data?.kind !== 'drawn') {
      this.held.push(data);
      return;
    }
    try {
      dispatch(FROM_GAME, this.handlers, data);
    } catch (error) {
      this.fail(error);
    }
  }

  // Fails the game, and stops its worker unless its terminal draws, which
  // is kept to show the failure.
  fail(error) {
    if (!this.draws) {
      this.close();
    }
    this.end.reject(error);
  }
}

// The games of one visit to the page: the game in play (current), the
// game's WebAssembly, compiled by the first game's worker and kept for the
// later games, and the computer's level chosen.
export class Games {
  // Makes games in workers that run the script of the game's worker at
  // scripts.worker, with their terminal's where scripts.terminal says (see
  // the message terminal), from source, where the game's WebAssembly is
  // (see web/game_worker/game_wasm.js), the computer at level until
  // another is chosen.
  constructor(source, scripts, level) {
    this.level = level;
    // The message that sends a game's worker the WebAssembly: where it is,
    // to compile, until the first worker has compiled it.
    this.sending = message(TO_GAME, 'compile', { source });
    this.scripts = scripts;
    this.current = null;
  }

  // Makes the first game the one that the page's start began, playing, in
  // its worker (begun: { worker, messages }, see GameInWorker). Returns it.
  first(begun) {
    return this.made(new GameInWorker(this.sending, this.scripts, (module) => this.compiled(module), this.level,
      begun));
  }

  // Starts a new game at once in a worker of its own, which becomes the
  // current game; returns it.
  next() {
    return this.made(new GameInWorker(this.sending, this.scripts, (module) => this.compiled(module), this.level));
  }

  // Makes level the computer's for the games made after, and for the
  // current game (made by then) unless it plays the computer already.
  choose(level) {
    this.level = level;
    this.current.choose(level);
  }

  // Makes game the current game; returns it.
  made(game) {
    this.current = game;
    return game;
  }

  // Keeps the module compiled from the game's WebAssembly for the games
  // made after.
  compiled(module) {
    this.sending = message(TO_GAME, 'start', { module });
  }
}
