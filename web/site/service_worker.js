// The site's service worker: it keeps every file of the site in a cache
// named by the release and the digest of the files' bytes, so that after
// one visit the game opens and plays with no network. A site changed in
// any file has a new worker, which the browser installs at a visit: it
// fills its own cache, straight from the host, and only with answers that
// are ok (any other fails the install, and the last good version stays);
// then it takes over the open pages, whose game plays on, and deletes the
// game's other caches. The site's maker gives it (tictactoe:site-cache)
// PREFIX, which begins the name of every cache of this game's, CACHE, this
// version's, and FILES, the site's files.
import { CACHE, FILES, PREFIX } from 'tictactoe:site-cache';

self.addEventListener('install', (event) => {
  // addAll fails on an answer that is not ok; 'reload' passes by the HTTP
  // cache, whose copy may be the last version's.
  const requests = FILES.map((file) => new Request(file, { cache: 'reload' }));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests))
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
