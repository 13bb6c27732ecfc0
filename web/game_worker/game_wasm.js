// The game's WebAssembly, compiled by the first game's worker as its bytes
// arrive, from where the page has it: the one-file page holds it
// compressed with gzip, in base64, inflated as it is compiled; the site's
// page names its file, fetched as it is compiled.

// The type of WebAssembly, which a streaming compile asks of its answer,
// whatever type the host named.
const WASM_HEADERS = { 'Content-Type': 'application/wasm' };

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

// Resolves to a stream of the WebAssembly's bytes, from where the page has
// it ({ gzip }, in base64, or { file }, its whole address): inflated as
// they are read, or as the host sends them; fails, saying why, when they
// cannot be had.
function wasmBytes(source) {
  if (source.file !== undefined) {
    return fetch(source.file).then((response) => {
      if (!response.ok) {
        throw new Error(`its WebAssembly could not be loaded (${response.status})`);
      }
      return response.body;
    }, () => {
      throw new Error('its WebAssembly could not be loaded (no answer from the host)');
    });
  }
  if (typeof DecompressionStream !== 'function') {
    return Promise.reject(new Error('this browser cannot unpack its WebAssembly (no DecompressionStream)'));
  }
  return Promise.resolve(new Response(decodeBase64(source.gzip)).body.pipeThrough(new DecompressionStream('gzip')));
}

// Resolves to the game's module, compiled as its bytes arrive from source
// (see wasmBytes); fails with an error that says why, in a player's words.
export function compileGame(source) {
  return wasmBytes(source).then((bytes) => WebAssembly.compileStreaming(new Response(bytes, { headers: WASM_HEADERS }))
    .catch((error) => {
      if (error instanceof WebAssembly.CompileError) {
        throw new Error('its WebAssembly could not be compiled');
      }
      throw new Error(`its WebAssembly could not be ${source.file === undefined ? 'unpacked' : 'loaded'} (${
        error.message})`);
    }));
}
