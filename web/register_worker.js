// The site's page keeps the site for playing offline: a service worker
// caches its files. Where none can be had (a browser without them, a
// worker that cannot be fetched or cannot install, a cache refused), the
// page plays online, and the console says so in a warning.
'use strict';

// Warns that the game will not play offline, and why.
function warnOnline(why) {
  console.warn(`tictactoe will not play offline: ${why}`);
}

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').then((registration) => {
    const worker = registration.installing;
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'redundant' && registration.active === null) {
        warnOnline('its service worker could not install');
      }
    });
  }, (error) => warnOnline(error.message));
}
