// The site's service worker: it keeps every file of the site in a cache
// named by the release and the digest of the files' bytes, so that after
// one visit the game opens and plays with no network. A site changed in
// any file has a new worker, which the browser installs at a visit: it
// fills its own cache, straight from the host, and only with answers that
// are ok and, for a file named by its contents (NAME.HASH.EXTENSION), whose
// bytes have that hash (any other fails the install, and the last good
// version stays);
// then it takes over the open pages, whose game plays on, and deletes the
// game's other caches. The site's maker gives it (tictactoe:site-cache)
// PREFIX, which begins the name of every cache of this game's, CACHE, this
// version's, and FILES, the site's files.
import { CACHE, FILES, PREFIX } from 'tictactoe:site-cache';
import { hashOf, namedHash } from './content_hash.js';

// Resolves to the host's answer for file, fetched past the HTTP cache,
// whose copy may be the last version's; fails unless it is ok and, for a
// file named by its contents, its bytes have the hash that its name gives.
async function checkedAnswer(file) {
  const response = await fetch(new Request(file, { cache: 'reload' }));
  if (!response.ok) {
    throw new Error(`${file}: the host answered ${response.status}`);
  }
  const named = namedHash(file);
  if (named !== null) {
    const hash = await hashOf(await response.clone().arrayBuffer());
    if (hash !== named) {
      throw new Error(`${file}: its bytes are not those that its name names (${hash})`);
    }
  }
  return response;
}

self.addEventListener('install', (event) => {
  // Every answer is had and checked before the cache takes any.
  event.waitUntil(Promise.all(FILES.map(checkedAnswer))
    .then((answers) => caches.open(CACHE).then((cache) =>
      Promise.all(answers.map((answer, index) => cache.put(FILES[index], answer)))))
    .then(() => self.skipWaiting(), (error) => caches.delete(CACHE).then(() => Promise.reject(error))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// Answers a request for a file of the site from the cache; every other
// request, a file that the site does not have among them, goes to the
// host as it is.
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(request)));
});
