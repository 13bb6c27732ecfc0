// Makes what is the site's own, beside its page and its WebAssembly in the
// site's folder: a web app manifest, the icons, and a service worker that
// caches every file of the site, so that the game can be installed and
// plays offline. FILES lists every file of the site; a file that this
// script makes and the list does not name, or one that the list names and
// the folder lacks, stops the build, naming it, as does a file that cannot
// be made.
//
// Usage: node make_site.js FOLDER NAME VERSION DESCRIPTION FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { bundle } from './bundle.js';
import { drawIcon } from './icon.js';

const [folder, name, version, description, ...siteFiles] = process.argv.slice(2);
const SERVICE_WORKER_FILE = 'service-worker.js';
const ICONS = [
  { file: 'icon-192.png', size: 192, padding: 0.06, purpose: 'any' },
  { file: 'icon-512.png', size: 512, padding: 0.06, purpose: 'any' },
  { file: 'icon-maskable-512.png', size: 512, padding: 0.16, purpose: 'maskable' },
  { file: 'apple-touch-icon.png', size: 180, padding: 0.1 },
];

// The service worker's source, among the site's own files.
const SERVICE_WORKER_SOURCE = path.join(path.dirname(fileURLToPath(import.meta.url)), '../site/service_worker.js');

// Returns the page's theme colour, which the app's window takes too.
function themeColour() {
  const page = fs.readFileSync(path.join(folder, 'index.html'), 'utf8');
  const colour = page.match(/<meta name="theme-color" content="([^"]+)">/);
  if (colour === null) {
    throw new Error('index.html names no theme colour');
  }
  return colour[1];
}

// Returns the web app manifest.
function manifest() {
  const colour = themeColour();
  return `${JSON.stringify({
    name, short_name: name, description, start_url: './', scope: './', display: 'standalone',
    background_color: colour, theme_color: colour,
    icons: ICONS.filter((icon) => icon.purpose).map(({ file, size, purpose }) =>
      ({ src: file, sizes: `${size}x${size}`, type: 'image/png', purpose })),
  }, null, 2)}\n`;
}

// Returns the first 16 hex digits of the SHA-256 of the files' names and
// bytes, in the folder: any change to any of them changes it.
function digest(files) {
  const hash = crypto.createHash('sha256');
  for (const file of files) {
    hash.update(`${file}\0`).update(fs.readFileSync(path.join(folder, file)));
  }
  return hash.digest('hex').slice(0, 16);
}

// Returns the service worker's script, bundled with its cache named by the
// release and the digest of the files it caches, and the site's files, the
// start URL among them. The worker is made last, once the others are
// there.
function serviceWorker() {
  const files = siteFiles.filter((file) => file !== SERVICE_WORKER_FILE);
  const cache = { PREFIX: `${name}-`, CACHE: `${name}-${version}-${digest(files)}`, FILES: ['./', ...files] };
  const contents = Object.entries(cache).map(([key, value]) => `export const ${key} = ${JSON.stringify(value)};`);
  return bundle(SERVICE_WORKER_SOURCE, { 'tictactoe:site-cache': { contents: contents.join('\n') } });
}

// Fails unless the files made and those already in the folder are the
// site's files, each once.
function checkList(made) {
  const unlisted = made.filter((file) => !siteFiles.includes(file));
  if (unlisted.length > 0) {
    throw new Error(`the site's list of files does not name ${unlisted.join(', ')}`);
  }
  const absent = siteFiles.filter((file) => !made.includes(file) && !fs.existsSync(path.join(folder, file)));
  if (absent.length > 0) {
    throw new Error(`the site's list names ${absent.join(', ')}, which the site has not`);
  }
}

// Writes each file of the site's own; stops at the first that cannot be
// made.
async function makeSite() {
  const files = new Map([['manifest.webmanifest', manifest],
    ...ICONS.map(({ file, size, padding }) => [file, () => drawIcon(size, padding)]), [SERVICE_WORKER_FILE, serviceWorker]]);
  checkList([...files.keys()]);
  for (const [file, make] of files) {
    try {
      fs.writeFileSync(path.join(folder, file), await make());
    } catch (error) {
      throw new Error(`cannot make the site's ${file}: ${error.message}`, { cause: error });
    }
  }
}

await makeSite();
