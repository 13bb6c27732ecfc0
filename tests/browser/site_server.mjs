// A web host of a test's own for the site's folder, on 127.0.0.1 only: it
// serves each file of the folder, index.html for the folder itself, and a
// 404 for anything else. A test may have it change each HTML page it
// serves, compress its answers with gzip, as hosts do, hold the answer for
// a file back for a while, or close the connection that asks for one
// without an answer.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
};

// Returns the name of the file of the site's folder that is named by its
// contents as base.HASH.extension (see web/build/make_page.js); fails
// unless there is exactly one.
export function contentNamed(folder, base, extension) {
  const pattern = new RegExp(`^${base}\\.[0-9a-f]{8}\\${extension}$`);
  const found = fs.readdirSync(folder).filter((file) => pattern.test(file));
  if (found.length !== 1) {
    throw new Error(`${folder} has ${found.length} files named ${base}.HASH${extension}`);
  }
  return found[0];
}

// Resolves to a host of folder at port (any free one when 0), which
// serves each HTML page as changePage(text) returns it, when given,
// compresses its answers with gzip for a browser that takes it, when gzip
// is true, names the types of files as TYPES does, but for those that
// types names otherwise, answers for each file that held names only after
// the milliseconds it gives, and answers nothing for the files that
// unanswered names: its url, ending in "/", the paths asked for so far,
// and close(), which resolves once no connection is left.
export function serve(folder, { port = 0, changePage = null, gzip = false, types = {}, held = {}, unanswered = [] } = {}) {
  const asked = [];
  const server = http.createServer(async (request, response) => {
    asked.push(new URL(request.url, 'http://host').pathname);
    const name = decodeURIComponent(new URL(request.url, 'http://host').pathname).slice(1) || 'index.html';
    if (unanswered.includes(name)) {
      request.socket.destroy();
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, held[name] ?? 0));
    const file = path.join(folder, name);
    if (name.includes('/') || name.startsWith('.') || !fs.existsSync(file)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const type = path.extname(name);
    const headers = { 'Content-Type': { ...TYPES, ...types }[type] || 'application/octet-stream' };
    let body = type === '.html' && changePage ? changePage(fs.readFileSync(file, 'utf8')) : fs.readFileSync(file);
    if (gzip && /\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
      body = zlib.gzipSync(body);
      headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers).end(body);
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      resolve({
        url: `http://127.0.0.1:${server.address().port}/`,
        port: server.address().port,
        asked,
        close: () => new Promise((closed) => {
          server.close(closed);
          server.closeAllConnections();
        }),
      });
    });
  });
}
