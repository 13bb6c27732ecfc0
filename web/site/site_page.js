// What the site's page's module has that the one-file page's has not, once
// the page's first frame is drawn: the link to the web app manifest, which
// makes the site installable (here and not in the page's HTML, as a
// browser asks for the manifest of a page that a service worker keeps
// before it draws the page's first frame), and the service worker's
// registration.
import './register_service_worker.js';

document.head.append(Object.assign(document.createElement('link'), { rel: 'manifest', href: 'manifest.webmanifest' }));
