// The site's page keeps the site for playing offline: its module, which
// comes after the page's first frame, registers a service worker, which
// caches its files. Where none can be had (a browser without them, a
// worker that cannot be fetched or cannot install, a cache refused), the
// page plays online, and the console says so in a warning.
import { scriptUrlPolicy } from '../page/trusted_script_url.js';

// The warning that the game will not play offline.
const ONLINE_ONLY = 'tictactoe will not play offline: its service worker could not install';

// Warns that the game will not play offline, and why, when it is not
// plain.
function warnOnline(why = '') {
  console.warn(why ? `${ONLINE_ONLY} (${why})` : ONLINE_ONLY);
}

if (!('serviceWorker' in navigator)) {
  // A browser without them, or a page not served over https or from
  // localhost.
  warnOnline('this browser or host has no service workers');
} else {
  navigator.serviceWorker.register(scriptUrlPolicy('tictactoe-service-worker')('service-worker.js')).then((registration) => {
    const worker = registration.installing;
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'redundant' && registration.active === null) {
        warnOnline();
      }
    });
  }, (error) => warnOnline(error.message));
}
