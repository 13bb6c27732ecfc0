// The page's side of a game in its worker, and the loading of the game's
// WebAssembly, without a browser: the page's modules with a worker, a host
// and a screen of the test's own, against the messages that the worker's
// side sends (web/game_worker/messages.js lists them).
//
// Usage: node --test tests/game_in_worker_test.mjs
import assert from 'node:assert/strict';
import { afterEach, test } from 'node:test';
import zlib from 'node:zlib';
import { FROM_GAME, TO_GAME, dispatch, message } from '../web/game_worker/messages.js';
import { Games } from '../web/page/game_in_worker.js';
import { compileGame, decodeBase64 } from '../web/page/game_wasm.js';
import { StartFailure } from '../web/page/start_failure.js';

// A worker as the page makes one, from the address of its script: it keeps
// what it is sent and whether it was stopped, and the test sends what the
// worker's side would.
class TestWorker {
  constructor(url) {
    this.url = url;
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
const HOST = { Worker: globalThis.Worker, fetch: globalThis.fetch, WebAssembly: globalThis.WebAssembly };
afterEach(() => {
  Object.assign(globalThis, HOST);
  delete Uint8Array.fromBase64;
});

// Starts the first of the games of a page, from the module given (a
// promise of it); returns the games, the game and its play.
function firstGame(module = Promise.resolve('the module')) {
  TestWorker.made = [];
  globalThis.Worker = TestWorker;
  const games = new Games(module, 'blob:the worker');
  const game = games.next();
  return { games, game, played: game.play(), worker: TestWorker.made[0] };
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

test('a game starts at once: a worker of the game\'s script, asked for main and sent the module once it is there',
  async () => {
    const { worker } = firstGame();
    assert.equal(worker.url, 'blob:the worker');
    assert.deepEqual(worker.posted, [{ kind: 'main' }]);
    await settled();
    assert.deepEqual(worker.posted, [{ kind: 'main' }, { kind: 'start', module: 'the module' }]);
  });

test('each game of the page is the games\' current one, in a worker of its own, from the one module', async () => {
  const { games, game } = firstGame();
  assert.equal(games.current, game);
  const next = games.next();
  assert.notEqual(next, game);
  assert.equal(games.current, next);
  await settled();
  assert.deepEqual(TestWorker.made.map((worker) => worker.posted.at(-1)), Array(2).fill({ kind: 'start', module: 'the module' }));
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
  assert.deepEqual(worker.posted.at(-1), { kind: 'input', bytes: encoded('2\n') });
});

// Each way a game ends, by the worker's message: how its play settles.
const ENDINGS = [
  ['main returned', 'exit', { status: 0 }, 0],
  ['main stopped with an error', 'error', { why: 'planted' }, new Error('planted')],
  ['the game could not start', 'startFailed', { why: 'why' }, new StartFailure('why')],
];

for (const [what, kind, fields, ending] of ENDINGS) {
  test(`a game ends when ${what}, its worker stopped`, async () => {
    const { game, played, worker } = firstGame();
    game.attach(testScreen());
    worker.send(kind, fields);
    if (ending instanceof Error) {
      const error = await failure(played);
      assert.deepEqual([error.constructor, error.message], [ending.constructor, ending.message]);
    } else {
      assert.equal(await played, ending);
    }
    assert.ok(worker.terminated);
  });
}

test('an error of the worker, a write that the screen cannot take, or a module that fails, fails the game', async () => {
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
  const third = firstGame(Promise.reject(new StartFailure('no module')));
  assert.equal(await failure(third.played).then((error) => error.message), 'no module');
  assert.ok(third.worker.terminated);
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

// The one-file page's WebAssembly: the bytes given, compressed with gzip,
// in base64.
function heldWasm(bytes) {
  return { gzip: zlib.gzipSync(Buffer.from(bytes)).toString('base64') };
}

// The first bytes of every WebAssembly module.
const MAGIC = '\0asm';

// Makes WebAssembly's compile functions those given, noting the bytes that
// compile is given; a real module, such as node's own HTTP parser, is
// compiled as ever.
function compiling(functions = {}) {
  const compiled = [];
  globalThis.WebAssembly = Object.assign(Object.create(HOST.WebAssembly), {
    compile: async (bytes) => {
      if (Buffer.from(bytes).subarray(0, MAGIC.length).toString() === MAGIC) {
        return HOST.WebAssembly.compile(bytes);
      }
      compiled.push(Buffer.from(bytes).toString());
      return 'compiled';
    },
    ...functions,
  });
  return compiled;
}

test('the one-file page\'s WebAssembly is decoded, inflated and compiled', async () => {
  const compiled = compiling();
  assert.equal(await compileGame(heldWasm('wasm')), 'compiled');
  assert.deepEqual(compiled, ['wasm']);
});

test('base64 is decoded by the browser where it can, and a character at a time elsewhere', () => {
  assert.deepEqual(decodeBase64('AQL/'), new Uint8Array([1, 2, 255]));
  Uint8Array.fromBase64 = (text) => `decoded ${text}`;
  assert.equal(decodeBase64('AQL/'), 'decoded AQL/');
});

// The one-file page's WebAssembly that cannot be had, and why.
const UNPACKED = [
  ['a browser without DecompressionStream', heldWasm('wasm'), () => {
    const { DecompressionStream } = globalThis;
    delete globalThis.DecompressionStream;
    return () => {
      globalThis.DecompressionStream = DecompressionStream;
    };
  }, 'this browser cannot unpack its WebAssembly (no DecompressionStream)'],
  ['bytes that are not gzip', { gzip: 'AQID' }, () => () => {}, /^its WebAssembly could not be unpacked \(.+\)$/],
];

for (const [what, source, prepare, why] of UNPACKED) {
  test(`${what}: the game cannot start, and says why`, async () => {
    const restore = prepare();
    try {
      const error = await failure(compileGame(source));
      assert.ok(error instanceof StartFailure, String(error));
      assert.match(error.message, typeof why === 'string' ? new RegExp(`^${why.replace(/[()]/g, '\\$&')}$`) : why);
    } finally {
      restore();
    }
  });
}

// Answers each request of the page's with answer, noting its address.
function hosting(answer) {
  const asked = [];
  globalThis.fetch = (url) => {
    asked.push(url);
    return answer(url);
  };
  return asked;
}

test('the site\'s WebAssembly is compiled as it arrives; from a host that names no type, once it is all there',
  async () => {
    const asked = hosting(() => Promise.resolve({ ok: true, status: 200, arrayBuffer: async () => 'bytes' }));
    compiling({ compileStreaming: async (response) => `streamed ${(await response).status}` });
    assert.equal(await compileGame({ file: 'tictactoe.wasm' }), 'streamed 200');
    compiling({
      compileStreaming: () => Promise.reject(new TypeError('no type')), compile: async (bytes) => `compiled ${bytes}`,
    });
    assert.equal(await compileGame({ file: 'tictactoe.wasm' }), 'compiled bytes');
    assert.deepEqual(asked, ['tictactoe.wasm', 'tictactoe.wasm', 'tictactoe.wasm']);
  });

// The site's WebAssembly that cannot be had, and the failure that the game
// ends with.
const UNLOADED = [
  ['a host that gives no answer', () => Promise.reject(new TypeError('no answer')),
    'its WebAssembly could not be loaded (no answer from the host)'],
  ['a host that answers 404', () => Promise.resolve({ ok: false, status: 404 }),
    'its WebAssembly could not be loaded (404)'],
];

for (const [what, answer, why] of UNLOADED) {
  test(`${what}: the game cannot start, and says why`, async () => {
    hosting(answer);
    compiling({ compileStreaming: (response) => response.then(() => 'never') });
    const error = await failure(compileGame({ file: 'tictactoe.wasm' }));
    assert.ok(error instanceof StartFailure, String(error));
    assert.equal(error.message, why);
  });
}

test('a WebAssembly that does not compile fails with the compiler\'s error', async () => {
  const planted = new WebAssembly.CompileError('planted');
  hosting(() => Promise.resolve({ ok: true }));
  compiling({ compileStreaming: () => Promise.reject(planted) });
  assert.equal(await failure(compileGame({ file: 'tictactoe.wasm' })), planted);
  compiling({ compile: () => Promise.reject(planted) });
  assert.equal(await failure(compileGame(heldWasm('wasm'))), planted);
});
