// Loads and compiles the game's WebAssembly, once for every game of the
// page's: the one-file page holds it compressed with gzip, in base64; the
// site's page has it in a file of the site's.
import { StartFailure } from './start_failure.js';

// Returns the bytes that the base64 text stands for: at once where the
// browser decodes base64 itself, a character at a time elsewhere.
export function decodeBase64(text) {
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

// Resolves to the WebAssembly of the bytes compressed with gzip, inflated
// and compiled; fails, saying why, where the browser cannot inflate them.
function compileGzip(bytes) {
  if (typeof DecompressionStream !== 'function') {
    return Promise.reject(new StartFailure('this browser cannot unpack its WebAssembly (no DecompressionStream)'));
  }
  const inflated = new Response(bytes).body.pipeThrough(new DecompressionStream('gzip'));
  return new Response(inflated).arrayBuffer().then((wasm) => WebAssembly.compile(wasm), (error) => {
    throw new StartFailure(`its WebAssembly could not be unpacked (${error.message})`);
  });
}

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

// Resolves to the game's WebAssembly, compiled, from where the page has it:
// { gzip } (base64) or { file } (its address).
export function compileGame(source) {
  return source.file === undefined ? compileGzip(decodeBase64(source.gzip)) : compileFile(source.file);
}
