// The game's WebAssembly as the page has it, for the first game's worker
// to compile: the one-file page holds it compressed with gzip, in base64;
// the site's page loads it from a file of the site's.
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

// Resolves to the bytes of the file at url; fails, saying so, when the
// host gives no answer or one that is not ok.
function load(url) {
  return fetch(url).then((response) => {
    if (!response.ok) {
      throw new StartFailure(`its WebAssembly could not be loaded (${response.status})`);
    }
    return response.arrayBuffer();
  }, () => {
    throw new StartFailure('its WebAssembly could not be loaded (no answer from the host)');
  });
}

// Resolves to the game's WebAssembly, from where the page has it ({ gzip },
// in base64, or { file }, its address): its bytes, and whether they are
// compressed with gzip.
export function loadGame(source) {
  return source.file === undefined ? Promise.resolve({ bytes: decodeBase64(source.gzip), gzip: true })
    : load(source.file).then((bytes) => ({ bytes: new Uint8Array(bytes), gzip: false }));
}
