// The site's service worker: it keeps every file of the site in a cache
// named by the release, so that after one visit the game opens and plays
// with no network. A new release's worker fills its own cache, takes over
// the open pages and deletes the caches of earlier releases. The site's
// maker writes above this text PREFIX, which begins the name of every
// cache of this game's, CACHE, this release's, and FILES, the site's files.
/* global PREFIX, CACHE, FILES */
'use strict';

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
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
