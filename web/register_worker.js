// The site's page keeps the site for playing offline: a service worker
// caches its files. Where none can be had (a browser without them, a
// worker that cannot install, a cache refused), the page plays online, and
// the console says so in a warning.
'use strict';

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    console.warn(`tictactoe will not play offline: ${error.message}`);
  });
}
