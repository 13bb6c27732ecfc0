// The page's side of a game in its worker (web/worker_game.js) without a
// browser: the page's script run with a worker, a host and a line input of
// the test's own, against the messages that the worker's side sends
// (web/game_worker.js tells them).
//
// Usage: node --test tests/worker_game_test.js
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { test } = require('node:test');

const SCRIPT = fs.readFileSync(path.join(__dirname, '../web/worker_game.js'), 'utf8');
// What the page's next scripts take of it.
const TAKEN = 'return { WorkerGame, StartFailure, GAME_WORKER, wasm, game, played };';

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

  postMessage(message) {
    this.posted.push(message);
  }

  terminate() {
    this.terminated = true;
  }

  // Delivers data as a message of the worker's.
  send(data) {
    this.onmessage({ data });
  }
}

// Runs the page's script with GAME_WASM as the page holds it, a host that
// answers each request with answer(url), and WebAssembly's compile
// functions as given; returns what the page's later scripts take of it.
function load(gameWasm, {
  answer = () => Promise.reject(new TypeError('no host')), webAssembly = {}, typedArray = Uint8Array,
} = {}) {
  TestWorker.made = [];
  const hosts = {
    GAME_WASM: gameWasm,
    GAME_WORKER_SOURCE: 'the worker\'s script',
    Worker: TestWorker,
    Blob: class {
      constructor(parts, options) {
        Object.assign(this, { parts, options });
      }
    },
    URL: { createObjectURL: (blob) => `blob:${blob.parts.join('')} as ${blob.options.type}` },
    fetch: answer,
    WebAssembly: { ...WebAssembly, ...webAssembly },
    Uint8Array: typedArray,
  };
  return new Function(...Object.keys(hosts), `${SCRIPT}\n${TAKEN}`)(...Object.values(hosts));
}

// A line input that notes what the game writes, and answers each read
// with the next of lines (null after the last).
function testInput(lines = []) {
  return {
    written: [],
    output(bytes) {
      this.written.push(Buffer.from(bytes).toString());
    },
    read: async () => lines.shift() ?? null,
  };
}

// Resolves once the promises and timers due have run.
function settled() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

test('the one-file page starts the first game at once: a worker of the game\'s script, sent the WebAssembly and main',
  async () => {
    const page = load({ gzip: 'AQID' });
    const [worker] = TestWorker.made;
    assert.equal(worker.url, 'blob:the worker\'s script as text/javascript');
    await settled();
    assert.deepEqual(worker.posted, [{ main: true }, { gzip: new Uint8Array([1, 2, 3]) }]);
    assert.equal(page.game.module, null);
  });

test('where the browser decodes base64 itself, the page has it decode the WebAssembly', async () => {
  const decoded = [];
  const typedArray = class extends Uint8Array {
    static fromBase64(text) {
      decoded.push(text);
      return new Uint8Array([7]);
    }
  };
  load({ gzip: 'Bw==' }, { typedArray });
  await settled();
  assert.deepEqual([decoded, TestWorker.made[0].posted.at(-1)], [['Bw=='], { gzip: new Uint8Array([7]) }]);
});

test('what the worker sends before the game has its input waits, and then reaches it in order', async () => {
  const { game } = load({ gzip: '' });
  const [worker] = TestWorker.made;
  const encoded = (text) => new TextEncoder().encode(text);
  worker.send({ output: encoded('Sel') });
  worker.send({ output: encoded('ect') });
  worker.send({ read: 10 });
  const input = testInput([encoded('2\n')]);
  assert.deepEqual(input.written, []);
  game.attach(input);
  assert.deepEqual(input.written, ['Sel', 'ect']);
  await settled();
  assert.deepEqual(worker.posted.at(-1), { input: encoded('2\n') });
});

// Each way a game ends, by the worker's message: how its play settles, and
// the worker stopped.
const ENDINGS = [
  ['main returned', { exit: 0 }, (played) => assert.equal(played, 0)],
  ['main stopped with an error', { error: 'planted' }, null, { name: 'Error', message: 'planted' }],
  ['the game could not start', { startFailed: 'why' }, null, { name: 'StartFailure', message: 'why' }],
];

for (const [what, message, resolved, rejected] of ENDINGS) {
  test(`a game ends when ${what}, its worker stopped`, async () => {
    const { game, played, StartFailure } = load({ gzip: '' });
    game.attach(testInput());
    TestWorker.made[0].send(message);
    if (resolved) {
      resolved(await played);
    } else {
      const error = await played.then(() => null, (failure) => failure);
      assert.equal(error.constructor === StartFailure ? 'StartFailure' : error.name, rejected.name);
      assert.equal(error.message, rejected.message);
    }
    assert.ok(TestWorker.made[0].terminated);
  });
}

test('an error of the worker, or a write that the input cannot take, fails the game and stops its worker', async () => {
  const first = load({ gzip: '' });
  first.game.attach(testInput());
  let prevented = false;
  TestWorker.made[0].onerror({ message: 'worker broke', preventDefault: () => { prevented = true; } });
  await assert.rejects(first.played, { message: 'worker broke' });
  assert.ok(prevented && TestWorker.made[0].terminated);
  const second = load({ gzip: '' });
  second.game.attach({ output: () => { throw new Error('terminal broke'); } });
  TestWorker.made[0].send({ output: new Uint8Array(1) });
  await assert.rejects(second.played, { message: 'terminal broke' });
  assert.ok(TestWorker.made[0].terminated);
});

test('the module that the worker compiled is kept for the next game; a message of no kind known is left alone',
  async () => {
    const { game, played } = load({ gzip: '' });
    game.attach(testInput());
    TestWorker.made[0].send({ compiled: 'the module' });
    TestWorker.made[0].send({ progress: 1 });
    TestWorker.made[0].send({ exit: 0 });
    assert.equal(await played, 0);
    assert.equal(game.module, 'the module');
  });

test('the site\'s page compiles its WebAssembly as it arrives, and sends its worker the module', async () => {
  const asked = [];
  const answer = (url) => {
    asked.push(url);
    return Promise.resolve({ ok: true, status: 200, arrayBuffer: async () => 'bytes' });
  };
  load({ file: 'tictactoe.wasm' }, { answer, webAssembly: { compileStreaming: async () => 'streamed' } });
  await settled();
  assert.deepEqual(TestWorker.made[0].posted.at(-1), { module: 'streamed' });
  // A host that names no type: compiled once it is all there.
  load({ file: 'tictactoe.wasm' }, {
    answer,
    webAssembly: { compileStreaming: () => Promise.reject(new TypeError('no type')), compile: async (bytes) => `compiled ${bytes}` },
  });
  await settled();
  assert.deepEqual(TestWorker.made[0].posted.at(-1), { module: 'compiled bytes' });
  assert.deepEqual(asked, ['tictactoe.wasm', 'tictactoe.wasm', 'tictactoe.wasm']);
});

// The site's WebAssembly that cannot be had, and the failure that the first
// game ends with.
const UNLOADED = [
  ['a host that gives no answer', () => Promise.reject(new TypeError('no answer')),
    'its WebAssembly could not be loaded (no answer from the host)'],
  ['a host that answers 404', () => Promise.resolve({ ok: false, status: 404 }),
    'its WebAssembly could not be loaded (404)'],
];

for (const [what, answer, why] of UNLOADED) {
  test(`${what}: the first game cannot start, and says why`, async () => {
    const { played, StartFailure } = load({ file: 'tictactoe.wasm' }, {
      answer, webAssembly: { compileStreaming: (response) => response.then(() => 'never') },
    });
    const error = await played.then(() => null, (failure) => failure);
    assert.ok(error instanceof StartFailure, String(error));
    assert.equal(error.message, why);
    assert.ok(TestWorker.made[0].terminated);
  });
}

test('a WebAssembly that does not compile fails the first game with the compiler\'s error', async () => {
  const failure = new WebAssembly.CompileError('planted');
  const { played } = load({ file: 'tictactoe.wasm' }, {
    answer: () => Promise.resolve({ ok: true }), webAssembly: { compileStreaming: () => Promise.reject(failure) },
  });
  await assert.rejects(played, failure);
});
