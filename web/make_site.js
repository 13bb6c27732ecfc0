// Makes the site to put on a web host: the one-file page as index.html,
// its WebAssembly taken out into a file of its own, which a browser
// compiles as it arrives, with a web app manifest, the icons, and a
// service worker that caches every file of the site, so that the game can
// be installed and plays offline. A file that cannot be made stops the
// build, naming it.
//
// Usage: node make_site.js PAGE GAME_WASM NAME VERSION DESCRIPTION OUTPUT_FOLDER
'use strict';

const fs = require('fs');
const path = require('path');
const { drawIcon } = require('./icon');

const [pagePath, wasmPath, name, version, description, folder] = process.argv.slice(2);
// The background and theme of the terminal, and so of the app's window.
const COLOUR = '#000000';
const ICONS = [
  { file: 'icon-192.png', size: 192, padding: 0.06, purpose: 'any' },
  { file: 'icon-512.png', size: 512, padding: 0.06, purpose: 'any' },
  { file: 'icon-maskable-512.png', size: 512, padding: 0.16, purpose: 'maskable' },
  { file: 'apple-touch-icon.png', size: 180, padding: 0.1 },
];

// Returns the text of a file beside this script.
function source(file) {
  return fs.readFileSync(path.join(__dirname, file), 'utf8');
}

// Returns the page with the site's tags at the end of its head, the
// service worker's registration at the end of its body, and no
// WebAssembly of its own.
function sitePage() {
  const page = fs.readFileSync(pagePath, 'utf8');
  if (page.split('</head>').length !== 2 || page.split('</body>').length !== 2) {
    throw new Error(`${pagePath} has no single </head> and </body>`);
  }
  const inline = `const GAME_WASM = '${fs.readFileSync(wasmPath).toString('base64')}';`;
  if (page.split(inline).length !== 2) {
    throw new Error(`${pagePath} does not hold ${wasmPath} once as GAME_WASM`);
  }
  const head = ['<link rel="manifest" href="manifest.webmanifest">',
    `<meta name="theme-color" content="${COLOUR}">`,
    '<link rel="icon" type="image/png" sizes="192x192" href="icon-192.png">',
    '<link rel="apple-touch-icon" href="apple-touch-icon.png">'].join('\n');
  return page.replace(inline, 'const GAME_WASM = null;').replace('</head>', `${head}\n</head>`)
    .replace('</body>', `<script>\n${source('register_worker.js')}</script>\n</body>`);
}

// Returns the web app manifest.
function manifest() {
  return `${JSON.stringify({
    name, short_name: name, description, start_url: './', scope: './', display: 'standalone',
    background_color: COLOUR, theme_color: COLOUR,
    icons: ICONS.filter((icon) => icon.purpose).map(({ file, size, purpose }) =>
      ({ src: file, sizes: `${size}x${size}`, type: 'image/png', purpose })),
  }, null, 2)}\n`;
}

// Returns the service worker, with its cache named by the release and the
// site's files, the start URL among them.
function serviceWorker(files) {
  const cached = ['./', ...files.filter((file) => file !== 'service-worker.js')];
  return `const PREFIX = ${JSON.stringify(`${name}-`)};\n` +
    `const CACHE = ${JSON.stringify(`${name}-${version}`)};\n` +
    `const FILES = ${JSON.stringify(cached)};\n${source('service_worker.js')}`;
}

// Writes each file of the site; stops at the first that cannot be made.
function makeSite() {
  const files = new Map([['index.html', sitePage], ['tictactoe.wasm', () => fs.readFileSync(wasmPath)],
    ['manifest.webmanifest', manifest],
    ...ICONS.map(({ file, size, padding }) => [file, () => drawIcon(size, padding)])]);
  files.set('service-worker.js', () => serviceWorker([...files.keys()]));
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  for (const [file, make] of files) {
    try {
      fs.writeFileSync(path.join(folder, file), make());
    } catch (error) {
      throw new Error(`cannot make the site's ${file}: ${error.message}`, { cause: error });
    }
  }
}

makeSite();
