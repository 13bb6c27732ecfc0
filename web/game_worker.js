// The game's side of a worker that runs one game for the page, off the
// page's own thread: the game's JavaScript (createTictactoe) comes before
// this in the worker's script. The page sends the game's WebAssembly,
// compiled ({ module }) or as the one-file page holds it, compressed with
// gzip ({ gzip }); asks for main ({ main: true }), which runs as soon as
// the game has started; and answers each read ({ input }: the bytes, or
// null at the end of input). The worker sends the module that it compiled
// ({ compiled }), why the game could not start ({ startFailed }), each
// write ({ output }) and each read's size ({ read }), and how main ended
// ({ exit } or { error }).
/* global createTictactoe */
'use strict';

let game = null;
let mainAsked = false;
let inputArrived = null;

// Makes a new instance of the compiled module, with its runtime started,
// and runs main once it is ready and asked for; tells the page why when
// no instance could be made.
function start(module) {
  createTictactoe({
    noInitialRun: true,
    instantiateWasm: (imports, receive) => {
      WebAssembly.instantiate(module, imports).then(receive,
        (error) => postMessage({ startFailed: `its WebAssembly could not be instantiated (${error.message})` }));
      return {};
    },
    readInput: (size) => new Promise((resolve) => {
      inputArrived = resolve;
      postMessage({ read: size });
    }),
    // xterm.js takes the escape sequences of an xterm.
    terminalType: () => 'xterm',
    // The page's terminal takes every byte; the bytes are copied, as the
    // game's memory holds them only until its next write.
    writeOutput: (bytes) => {
      postMessage({ output: bytes.slice() });
      return 0;
    },
  }).then((started) => {
    game = started;
    if (mainAsked) {
      run();
    }
  });
}

// Inflates and compiles the WebAssembly that the one-file page holds,
// sends the page the module for its later games, and starts the game.
function compileAndStart(gzip) {
  if (typeof DecompressionStream !== 'function') {
    postMessage({ startFailed: 'this browser cannot unpack its WebAssembly (no DecompressionStream)' });
    return;
  }
  const inflated = new Response(gzip).body.pipeThrough(new DecompressionStream('gzip'));
  new Response(inflated).arrayBuffer().then((bytes) => WebAssembly.compile(bytes)).then((module) => {
    postMessage({ compiled: module });
    start(module);
  }, (error) => postMessage({ startFailed: error instanceof WebAssembly.CompileError
    ? 'its WebAssembly could not be compiled' : `its WebAssembly could not be unpacked (${error.message})` }));
}

// Runs main, and tells the page its exit status or the error that
// stopped it.
function run() {
  game.ccall('main', 'number', [], [], { async: true }).then((exit) => postMessage({ exit }),
    (error) => postMessage({ error: String(error?.message ?? error) }));
}

onmessage = ({ data }) => {
  if (data.module) {
    start(data.module);
  } else if (data.gzip) {
    compileAndStart(data.gzip);
  } else if (data.main) {
    mainAsked = true;
    if (game !== null) {
      run();
    }
  } else if ('input' in data) {
    const arrived = inputArrived;
    inputArrived = null;
    arrived(data.input);
  }
};
