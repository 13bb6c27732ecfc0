// The names of the site's files named by their contents, NAME.HASH.EXTENSION,
// whose HASH is the first 8 hex digits of the SHA-256 of their bytes.

const CONTENT_HASH = /\.([0-9a-f]{8})\.[a-z]+$/;

// Returns the hash that the name of file gives, or null where file is not
// named by its contents.
export function namedHash(file) {
  const named = file.match(CONTENT_HASH);
  return named === null ? null : named[1];
}

// Resolves to the hash that a name gives bytes (an ArrayBuffer or a view).
export async function hashOf(bytes) {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest.slice(0, 4), (byte) => byte.toString(16).padStart(2, '0')).join('');
}
