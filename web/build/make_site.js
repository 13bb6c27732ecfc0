// Makes what is the site's own, beside its page and the files that the
// page's build made in the site's folder: a web app manifest, the icons, a
// service worker that caches every file of the site, so that the game can
// be installed and plays offline, and the headers that a host should send
// (_headers). FILES lists every file of the site, in the zip's order: a
// file named by its contents as BASE.[hash].EXTENSION, which stands for
// the one file of the folder named BASE.HASH.EXTENSION (HASH, 8 hex
// digits). A file that this script makes and the list does not name, or
// one that the list names and the folder lacks, stops the build, naming
// it, as does a file that cannot be made. With --list LIST, LIST gets the
// site's files' names, one a line, in their order.
//
// Usage: node make_site.js [--list LIST] FOLDER NAME VERSION DESCRIPTION FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { bundle } from './bundle.js';
import { drawIcon } from './icon.js';

const { values: options, positionals } = parseArgs({ options: { list: { type: 'string' } }, allowPositionals: true });
const [folder, name, version, description, ...listed] = positionals;
const SERVICE_WORKER_FILE = 'service-worker.js';
const HEADERS_FILE = '_headers';
// A listed file named by its contents.
const CONTENT_NAMED = /^(.+)\.\[hash\](\.[a-z]+)$/;
const ICONS = [
  { file: 'icon-192.png', size: 192, padding: 0.06, purpose: 'any' },
  { file: 'icon-512.png', size: 512, padding: 0.06, purpose: 'any' },
  { file: 'icon-maskable-512.png', size: 512, padding: 0.16, purpose: 'maskable' },
  { file: 'apple-touch-icon.png', size: 180, padding: 0.1 },
];

// The service worker's source, among the site's own files.
const SERVICE_WORKER_SOURCE = path.join(path.dirname(fileURLToPath(import.meta.url)), '../site/service_worker.js');

// Returns the name of the file that the listed name stands for: itself, or
// for one named by its contents, the one file of the folder so named; fails
// when there is none or more than one.
function fileOf(listedName) {
  const named = listedName.match(CONTENT_NAMED);
  if (named === null) {
    return listedName;
  }
  const [, base, extension] = named;
  const found = fs.readdirSync(folder).filter((file) => file.startsWith(`${base}.`) && file.endsWith(extension) &&
    /^[0-9a-f]{8}$/.test(file.slice(base.length + 1, -extension.length)));
  if (found.length !== 1) {
    throw new Error(`the site's list names ${listedName}, and the site has ${found.length} such files`);
  }
  return found[0];
}

const siteFiles = listed.map(fileOf);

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
  const files = siteFiles.filter((file) => file !== SERVICE_WORKER_FILE && file !== HEADERS_FILE);
  const cache = { PREFIX: `${name}-`, CACHE: `${name}-${version}-${digest(files)}`, FILES: ['./', ...files] };
  const contents = Object.entries(cache).map(([key, value]) => `export const ${key} = ${JSON.stringify(value)};`);
  return bundle(SERVICE_WORKER_SOURCE, { 'tictactoe:site-cache': { contents: contents.join('\n') } });
}

// Returns the headers that a host of the site sends, as Netlify and
// Cloudflare Pages read them from _headers: a year, unchanged, for the
// files named by their contents, which a release only adds; no copy kept
// unasked for the others, the entry points, which each release changes in
// place; and for every file, the page in no frame of another site's (which
// a policy in the page cannot say).
function headers() {
  const immutable = listed.filter((file) => CONTENT_NAMED.test(file)).map(fileOf);
  const entries = ['', ...siteFiles.filter((file) => file !== HEADERS_FILE && !immutable.includes(file))];
  const rule = (file, header) => `/${file}\n  ${header}\n`;
  return [
    rule('*', 'Content-Security-Policy: frame-ancestors \'none\''),
    ...immutable.map((file) => rule(file, 'Cache-Control: public, max-age=31536000, immutable')),
    ...entries.map((file) => rule(file, 'Cache-Control: no-cache')),
  ].join('');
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
    ...ICONS.map(({ file, size, padding }) => [file, () => drawIcon(size, padding)]), [HEADERS_FILE, headers],
    [SERVICE_WORKER_FILE, serviceWorker]]);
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
if (options.list !== undefined) {
  fs.writeFileSync(options.list, `${siteFiles.join('\n')}\n`);
}
