// The site's service worker checks every file named by its contents
// against the hash in its name: whatever the hash's digits, and only in
// such a name.
import assert from 'node:assert/strict';
import crypto from 'node:crypto';
import { test } from 'node:test';
import { hashOf, namedHash } from '../../web/site/content_hash.js';

test('a name of NAME.HASH.EXTENSION gives its hash, whichever of the 16 hex digits it holds', () => {
  for (const digit of '0123456789abcdef') {
    const hash = `${digit.repeat(7)}${(15 - parseInt(digit, 16)).toString(16)}`;
    for (const file of [`xterm.${hash}.js`, `tictactoe.${hash}.wasm`, `a.b.${hash}.c`]) {
      assert.equal(namedHash(file), hash, file);
    }
  }
});

test('any other name gives no hash, and its file goes unchecked', () => {
  for (const file of ['index.html', 'service-worker.js', 'icon-192.png', 'xterm.0123456.js', 'xterm.012345678.js',
    'xterm.0123abcg.js', 'xterm.0123ABCD.js', 'xterm.01234567.js.gz', 'xterm.01234567.', 'xterm.01234567js',
    'xterm01234567.js', 'xterm.01234567.j5']) {
    assert.equal(namedHash(file), null, file);
  }
});

test('the hash of bytes is the first 8 hex digits of their SHA-256, as the site\'s build names them', async () => {
  // The SHA-256 of "move 4" begins 09: a byte under 16 keeps its 0.
  for (const text of ['', 'move 4', 'the game\'s worker\n', '\u0000'.repeat(1000)]) {
    const bytes = new TextEncoder().encode(text);
    const expected = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 8);
    assert.equal(await hashOf(bytes), expected, JSON.stringify(text.slice(0, 20)));
    assert.equal(await hashOf(bytes.buffer), expected, 'from an ArrayBuffer');
  }
});
