// The host of the game under node (tictactoe.js): standard input read as
// it comes, standard output written at once, a terminal told by isatty(1)
// and TERM, and main run with the command's arguments, its return being
// the exit status. Standard error is node's own descriptor.
/* global Module, HEAP32, ERRNO_CODES, _malloc, lengthBytesUTF8, stringToUTF8, thisProgram,
   arguments_ */
'use strict';

const pendingInput = [];
let inputEnded = false;
let inputArrived = null;
let inputOpened = false;

// Starts reading standard input, once, at the game's first read: a program
// that reads nothing (the unit tests) leaves it alone and ends by itself.
function openInput() {
  inputOpened = true;
  process.stdin.on('data', (chunk) => {
    pendingInput.push(chunk);
    if (inputArrived) {
      inputArrived();
    }
  });
  process.stdin.on('end', () => {
    inputEnded = true;
    if (inputArrived) {
      inputArrived();
    }
  });
}

// Resolves to at most size bytes of standard input, or null at its end.
Module.readInput = async (size) => {
  if (!inputOpened) {
    openInput();
  }
  while (pendingInput.length === 0 && !inputEnded) {
    await new Promise((resolve) => {
      inputArrived = resolve;
    });
    inputArrived = null;
  }
  if (pendingInput.length === 0) {
    return null;
  }
  const chunk = pendingInput.shift();
  if (chunk.length > size) {
    pendingInput.unshift(chunk.subarray(size));
  }
  return chunk.subarray(0, size);
};

// Writes bytes to standard output, all of them; returns 0, or the errno of
// the failed write in the game's numbering. A descriptor that would block
// is tried again.
Module.writeOutput = (bytes) => {
  const fs = require('fs');
  let written = 0;
  while (written < bytes.length) {
    try {
      written += fs.writeSync(1, bytes, written, bytes.length - written);
    } catch (error) {
      if (error.code !== 'EAGAIN') {
        return ERRNO_CODES[error.code] || ERRNO_CODES.EIO;
      }
    }
  }
  return 0;
};

// The TERM of standard output's terminal; null when it is no terminal or
// TERM is unset.
Module.terminalType = () => (require('tty').isatty(1) ? process.env.TERM ?? null : null);

// The computer plays at the level that the command line gives.
Module.computerLevel = () => null;

// Returns a C argv of the command's arguments, the program's name first.
function argumentVector(args) {
  const argv = _malloc(4 * (args.length + 1));
  args.forEach((arg, index) => {
    const size = lengthBytesUTF8(arg) + 1;
    const text = _malloc(size);
    stringToUTF8(arg, text, size);
    HEAP32[(argv >> 2) + index] = text;
  });
  HEAP32[(argv >> 2) + args.length] = 0;
  return argv;
}

// main awaits its input, so it is called as an asynchronous function, whose
// result arrives when it has returned. An error of the WebAssembly ends the
// program with status 1 and the error's stack, not node's report, which
// would show the whole of this one-line program.
Module.noInitialRun = true;
// Reports an error and ends the program with status 1.
function fail(error) {
  process.stderr.write(`${error.stack || error}\n`);
  process.exit(1);
}
// A read's wait ends in a promise's callback, where an error of the
// WebAssembly rejects no promise of this file's.
process.on('unhandledRejection', fail);
Module.onRuntimeInitialized = async () => {
  const args = [thisProgram, ...arguments_];
  try {
    const status = await Module.ccall('main', 'number', ['number', 'number'],
      [args.length, argumentVector(args)], { async: true });
    process.exit(status);
  } catch (error) {
    fail(error);
  }
};
