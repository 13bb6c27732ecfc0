// The game's first screen, recorded when the page is built: the game made
// from the same sources as the page's (its emscripten script and its
// WebAssembly) is run under node, as the page's worker runs it, with the
// page's terminal type, and what it writes before its first read is
// kept. The page paints that screen from its HTML before any script has
// run, and its terminal shows it as soon as it is open.
import fs from 'node:fs';
import vm from 'node:vm';
import xtermHeadless from '@xterm/headless';

// How long the game may take to reach its first read, in milliseconds.
const FIRST_READ_MS = 10000;

// Returns createTictactoe, the factory that the game's emscripten script
// (made for a web worker) defines, evaluated in a context of its own.
function gameFactory(gameScript) {
  const context = vm.createContext({ self: { location: { href: 'file:///game/' } }, TextDecoder, TextEncoder });
  vm.runInContext(`${fs.readFileSync(gameScript, 'utf8')}\nthis.createTictactoe = createTictactoe;`, context);
  return context.createTictactoe;
}

// Resolves to the bytes that the game (its emscripten script and its
// WebAssembly's file) writes to an xterm before its first read, or by the
// end of main where it reads nothing; fails where it does neither in time,
// or cannot start.
export function recordFirstScreen(gameScript, gameWasm) {
  const written = [];
  const recorded = () => new Uint8Array(Buffer.concat(written));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the game wrote no first screen in time')), FIRST_READ_MS);
    const done = () => {
      clearTimeout(timer);
      resolve(recorded());
    };
    gameFactory(gameScript)({
      noInitialRun: true,
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(fs.readFileSync(gameWasm), imports)
          .then(({ instance, module }) => receive(instance, module), reject);
        return {};
      },
      readInput: () => {
        done();
        return new Promise(() => {});
      },
      terminalType: () => 'xterm',
      writeOutput: (bytes) => {
        written.push(Buffer.from(bytes));
        return 0;
      },
    }).then((instance) => instance.ccall('main', 'number', [], [], { async: true })).then(done, reject);
  });
}

// Resolves to the lines that a terminal columns wide shows of bytes, from
// its top to the last line that holds any text, each without the spaces
// at its end: the screen as the page's terminal shows it.
export function screenLines(bytes, columns) {
  const terminal = new xtermHeadless.Terminal({ cols: columns, rows: 24, convertEol: true, allowProposedApi: true });
  return new Promise((resolve) => {
    terminal.write(bytes, () => {
      const buffer = terminal.buffer.active;
      const lines = Array.from({ length: terminal.rows }, (_, row) => buffer.getLine(row).translateToString(true));
      while (lines.length > 0 && lines.at(-1) === '') {
        lines.pop();
      }
      terminal.dispose();
      resolve(lines);
    });
  });
}
