// The page's side of a game in its worker, and the compiling of the
// game's WebAssembly in the worker, without a browser: the modules with a
// worker, a host and a screen of the test's own, against the messages that
// the worker's side sends (web/game_worker/messages.js lists them).
//
// Usage: node --test tests/page/game_in_worker_test.mjs
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import { FROM_GAME, TO_GAME, dispatch, message } from '../../web/game_worker/messages.js';
import { Games } from '../../web/page/game_in_worker.js';
import { compileGame, decodeBase64 } from '../../web/game_worker/game_wasm.js';
import { StartFailure } from '../../web/page/start_failure.js';
import zlib from 'node:zlib';

// A worker as the page makes one, from the address of its script: it keeps
// what it is sent and whether it was stopped, and the test sends what the
// worker's side would.
class TestWorker {
  constructor(url, { name }) {
    this.url = url;
    this.name = name;
    this.posted = [];
    this.terminated = false;
    TestWorker.made.push(this);
  }

  postMessage(data) {
    this.posted.push(data);
  }

  terminate() {
    this.terminated = true;
  }

  // Delivers the worker's message of kind with fields.
  send(kind, fields) {
    this.onmessage({ data: message(FROM_GAME, kind, fields) });
  }
}

// What the tests change of the host, put back after each.
const HOST = { Worker: globalThis.Worker, fetch: globalThis.fetch, DecompressionStream: globalThis.DecompressionStream };
afterEach(() => {
  Object.assign(globalThis, HOST);
  delete Uint8Array.fromBase64;
});

// Where the WebAssembly is, as the page has it.
const WASM = { source: { file: 'http://host/tictactoe.wasm' } };
// The addresses of the worker's script and its terminal's.
const SCRIPTS = { worker: 'blob:the-script', terminal: { script: 'blob:the-terminal', text: 'its text' } };

// Starts the first of the games of a page, the computer at level, in the
// worker that the page's start made, which sent messages before; returns
// the games, the game, its play and its worker.
function firstGame(level = 'easy', messages = []) {
  TestWorker.made = [];
  globalThis.Worker = TestWorker;
  const worker = new TestWorker(SCRIPTS.worker, { name: 'the start\'s' });
  const games = new Games(WASM.source, SCRIPTS, level);
  const game = games.first({ worker, messages });
  return { games, game, played: game.play(), worker };
}

// Returns the messages that a worker's name holds, as the worker reads
// them, and the address of its script.
function firstMessages({ name, url }) {
  return [name === '' ? [] : JSON.parse(name), url];
}

// A screen that notes what the game writes, and answers each read with the
// next of lines (null after the last).
function testScreen(lines = []) {
  return {
    written: [],
    write(bytes) {
      this.written.push(Buffer.from(bytes).toString());
    },
    read: async () => lines.shift() ?? null,
  };
}

// Resolves once the promises and timers due have run.
function settled() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Resolves to the failure that promise ends with, or null.
function failure(promise) {
  return promise.then(() => null, (error) => error);
}

test('the first game is the one that the page\'s start began in its worker: it takes what the worker sent before, ' +
  'in order, and is sent the computer\'s level alone', async () => {
  const encoded = (text) => new TextEncoder().encode(text);
  const sent = [message(FROM_GAME, 'output', { bytes: encoded('Sel') }), message(FROM_GAME, 'read', { size: 10 })];
  const { games, game, worker } = firstGame('impossible', sent);
  assert.deepEqual([games.current, TestWorker.made], [game, [worker]]);
  assert.deepEqual(worker.posted, [{ kind: 'level', level: 'impossible' }]);
  const screen = testScreen([encoded('2\n')]);
  game.attach(screen);
  worker.send('output', { bytes: encoded('ect') });
  assert.deepEqual(screen.written, ['Sel', 'ect']);
  await settled();
  assert.deepEqual(worker.posted.at(-1), { kind: 'input', bytes: encoded('2\n') });
});

test('each game is the games\' current one, in a worker of its own; those after the first get its compiled module',
  async () => {
    const { games, game, worker } = firstGame();
    assert.equal(games.current, game);
    const second = games.next();
    assert.ok(second !== game && games.current === second);
    game.attach(testScreen());
    worker.send('compiled', { module: 'the module' });
    const third = games.next();
    const easy = { kind: 'level', level: 'easy' };
    assert.deepEqual(TestWorker.made.slice(1).map((made) => made.posted), [[{ kind: 'compile', ...WASM }, easy],
      [{ kind: 'start', module: 'the module' }, easy]]);
    assert.equal(games.current, third);
    assert.deepEqual(firstMessages(third.worker), [[], SCRIPTS.worker]);
    third.play();
    assert.deepEqual(third.worker.posted.at(-1), { kind: 'main' });
    // A later game's worker that compiled the WebAssembly gives its module
    // to the games made after.
    second.attach(testScreen());
    TestWorker.made[1].send('compiled', { module: 'its module' });
    assert.deepEqual(games.next().worker.posted, [{ kind: 'start', module: 'its module' }, easy]);
  });

test('a level chosen goes to the current game, and to every game made after', () => {
  const { games, worker } = firstGame();
  games.choose('medium');
  assert.deepEqual(worker.posted, [{ kind: 'level', level: 'easy' }, { kind: 'level', level: 'medium' }]);
  const second = games.next();
  games.choose('impossible');
  assert.deepEqual([worker.posted.length, second.worker.posted.slice(1)],
    [2, [{ kind: 'level', level: 'medium' }, { kind: 'level', level: 'impossible' }]]);
  assert.deepEqual(games.next().worker.posted.at(-1), { kind: 'level', level: 'impossible' });
});

test('what the worker sends before the game has its screen waits, and then reaches it in order', async () => {
  const { game, worker } = firstGame();
  const encoded = (text) => new TextEncoder().encode(text);
  worker.send('output', { bytes: encoded('Sel') });
  worker.send('output', { bytes: encoded('ect') });
  worker.send('read', { size: 10 });
  const screen = testScreen([encoded('2\n')]);
  assert.deepEqual(screen.written, []);
  game.attach(screen);
  assert.deepEqual(screen.written, ['Sel', 'ect']);
  await settled();
  assert.deepEqual(worker.posted.filter(({ kind }) => kind === 'input'), [{ kind: 'input', bytes: encoded('2\n') }]);
});

// Each way a game ends, by the worker's message: how its play settles.
const ENDINGS = [
  ['main returned', 'exit', { status: 0 }, 0],
  ['main stopped with an error', 'error', { why: 'planted' }, new Error('planted')],
  ['the game could not start', 'startFailed', { why: 'why' }, new StartFailure('why')],
];

for (const [what, kind, fields, ending] of ENDINGS) {
  test(`a game ends when ${what}; its worker stops when closed, or at a failure unless its terminal has drawn`,
    async () => {
      for (const drew of [false, true]) {
        const { game, played, worker } = firstGame();
        game.attach(testScreen());
        if (drew) {
          worker.send('drawn', { rows: [], cursor: { row: 0, column: 0 } });
        }
        worker.send(kind, fields);
        if (ending instanceof Error) {
          const error = await failure(played);
          assert.deepEqual([error.constructor, error.message], [ending.constructor, ending.message]);
        } else {
          assert.equal(await played, ending);
        }
        assert.equal(worker.terminated, ending instanceof Error && !drew, `drawn first: ${drew}`);
        game.close();
        assert.ok(worker.terminated);
      }
    });
}

test('a game\'s screen: its terminal\'s size and writes go to its worker, those of one task in one message, and ' +
  'its drawing goes to the view until closed', async () => {
    const { game, worker } = firstGame();
    const drawn = [];
    const view = { size: { columns: 40, rows: 12 }, draw: (each) => drawn.push(each) };
    const early = { rows: [[0, [['a', 1]]]], cursor: { row: 0, column: 1 } };
    worker.onmessage({ data: null });
    worker.send('drawn', early);
    assert.deepEqual(drawn, [], 'drawn with no view');
    const terminal = game.openScreen(view);
    assert.equal(terminal.cols, 40);
    terminal.write('Hi');
    terminal.write('');
    terminal.write(' there');
    terminal.resize({ columns: 50, rows: 10 });
    assert.equal(terminal.cols, 50);
    terminal.write('A');
    terminal.write('B');
    await Promise.resolve();
    terminal.write('');
    await Promise.resolve();
    terminal.write('C');
    await Promise.resolve();
    const posted = worker.posted.filter(({ kind }) => ['terminal', 'screen', 'draw'].includes(kind));
    assert.deepEqual(posted, [{ kind: 'terminal', ...SCRIPTS.terminal }, { kind: 'screen', columns: 40, rows: 12 },
      { kind: 'draw', text: 'Hi there' },
      { kind: 'screen', columns: 50, rows: 10 }, { kind: 'draw', text: 'AB' }, { kind: 'draw', text: 'C' }]);
    worker.send('drawn', early);
    game.close();
    worker.send('drawn', early);
    assert.deepEqual(drawn, [{ kind: 'drawn', ...early }]);
  });

test('an error of the worker, or a write that the screen cannot take, fails the game', async () => {
  const first = firstGame();
  first.game.attach(testScreen());
  let prevented = false;
  first.worker.onerror({ message: 'worker broke', preventDefault: () => { prevented = true; } });
  await assert.rejects(first.played, { message: 'worker broke' });
  assert.ok(prevented && first.worker.terminated);
  const second = firstGame();
  second.game.attach({ write: () => { throw new Error('screen broke'); } });
  second.worker.send('output', { bytes: new Uint8Array(1) });
  await assert.rejects(second.played, { message: 'screen broke' });
  assert.ok(second.worker.terminated);
});

test('a message is its kind and its kind\'s fields; one of no kind known, or without one of its fields, throws',
  () => {
    assert.deepEqual(message(TO_GAME, 'input', { bytes: null, extra: 1 }), { kind: 'input', bytes: null });
    assert.throws(() => message(TO_GAME, 'output', { bytes: 1 }), { message: 'no message is of the kind output' });
    assert.throws(() => message(FROM_GAME, 'toString'), { message: 'no message is of the kind toString' });
    assert.throws(() => message(FROM_GAME, 'read', {}), { message: 'a message read needs size' });
  });

test('a message is handled by its kind\'s handler; one of a kind that the table or the handlers lack is left alone',
  () => {
    const handled = [];
    const handlers = { read: ({ size }) => handled.push(size), extra: () => handled.push('extra') };
    assert.equal(dispatch(FROM_GAME, handlers, { kind: 'read', size: 4 }), 1);
    for (const data of [{ kind: 'extra' }, { kind: 'exit', status: 0 }, { kind: 'toString' }, { size: 2 }, null]) {
      assert.equal(dispatch(FROM_GAME, handlers, data), undefined, JSON.stringify(data));
    }
    assert.deepEqual(handled, [4]);
  });

// The smallest WebAssembly module, and its bytes compressed with gzip in
// base64, as the one-file page holds them.
const EMPTY_MODULE = new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);
const EMPTY_GZIP = zlib.gzipSync(EMPTY_MODULE).toString('base64');

test('the one-file page\'s WebAssembly is decoded, inflated and compiled', async () => {
  assert.ok(await compileGame({ gzip: EMPTY_GZIP }) instanceof WebAssembly.Module);
});

test('base64 is decoded by the browser where it can, and a character at a time elsewhere', () => {
  assert.deepEqual(decodeBase64('AQL/'), new Uint8Array([1, 2, 255]));
  Uint8Array.fromBase64 = (text) => `decoded ${text}`;
  assert.equal(decodeBase64('AQL/'), 'decoded AQL/');
});

// Answers each request of the worker's with answer, noting its address.
function hosting(answer) {
  const asked = [];
  globalThis.fetch = (url) => {
    asked.push(url);
    return answer(url);
  };
  return asked;
}

test('the site\'s WebAssembly is fetched from its address and compiled, whatever type the host names', async () => {
  const asked = hosting(() => Promise.resolve(new Response(EMPTY_MODULE, { headers: { 'Content-Type': 'text/plain' } })));
  assert.ok(await compileGame(WASM.source) instanceof WebAssembly.Module);
  assert.deepEqual(asked, [WASM.source.file]);
});

// WebAssembly that cannot be had, from where it is, and why the game says
// it cannot start (the start of it, where the browser's words follow).
const UNCOMPILED = [
  ['a host that gives no answer', WASM.source, () => Promise.reject(new TypeError('no answer')),
    'its WebAssembly could not be loaded (no answer from the host)'],
  ['a host that answers 404', WASM.source, () => Promise.resolve(new Response('', { status: 404 })),
    'its WebAssembly could not be loaded (404)'],
  ['an answer that breaks off', WASM.source, () => Promise.resolve(new Response(new ReadableStream({
    pull: (controller) => controller.error(new TypeError('cut')) }))), 'its WebAssembly could not be loaded (cut)'],
  ['an error page in its place', WASM.source, () => Promise.resolve(new Response('<h1>Not found</h1>')),
    'its WebAssembly could not be compiled'],
  ['bytes that gzip did not make', { gzip: 'AQL/' }, null, 'its WebAssembly could not be unpacked ('],
  ['a browser without DecompressionStream', { gzip: EMPTY_GZIP }, null,
    'this browser cannot unpack its WebAssembly (no DecompressionStream)'],
];

for (const [what, source, answer, why] of UNCOMPILED) {
  test(`${what}: the game cannot start, and says why`, async () => {
    hosting(answer);
    if (what.includes('DecompressionStream')) {
      delete globalThis.DecompressionStream;
    }
    const error = await failure(compileGame(source));
    assert.ok(error?.message.startsWith(why), `${error?.message}, not ${why}`);
  });
}
