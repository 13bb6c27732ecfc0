// Makes a page of the game from page.html: the page's start
// (web/page/start.js and what it imports) bundled by esbuild into one
// script, and the page's module (web/page/main.js and what it imports),
// which the start imports after the first frame, bundled apart, each with
// the licences of the packages that it holds. The script of the game's
// worker (web/game_worker/main.js with the game's JavaScript) is bundled
// too, and apart from it the module of the terminal that the worker
// emulates (web/game_worker/emulated_screen.js, with xterm.js's headless
// one), which the worker runs once the page's module has come, so that
// the script that starts the game is small. The one-file page holds them, the
// game's WebAssembly (compressed with gzip, in base64) and the page's
// module's text, each in an element that the browser reads and does not
// run, so that no script before the first paint carries them, and leaves
// nothing for the browser to fetch. Each page holds the game's
// first screen (first_screen.js), painted from its HTML: the screen that
// the page then draws into. With --site, it makes the site's page instead:
// the page's parts marked for the site kept, and beside the page the
// WebAssembly, the game's worker's script, its terminal's and the page's
// module in files of their own, each named by its contents (contentName),
// which the page fetches; the page's module by an import map that gives
// its integrity, and with what the site's page adds after the first frame
// (site_page.js): the link to its web app manifest and the service
// worker's registration.
//
// Usage: node make_page.js TEMPLATE GAME_SCRIPT GAME_WASM OUTPUT [--site]
//
// As a module, it makes the bench's yardstick instead (barePage).
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import zlib from 'node:zlib';
import { bundle } from './bundle.js';
import { recordFirstScreen, screenLines } from './first_screen.js';

const WEB = path.join(path.dirname(fileURLToPath(import.meta.url)), '..');
const MODULES = path.join(WEB, '..', 'node_modules');
// The lines of the template from one marked "<!-- site" or "<!-- page" to
// the next "<!-- /site -->" or "<!-- /page -->": the site's page keeps the
// first, the one-file page the second, each without its marks.
const PART = /^<!-- (site|page)\b.*\n([^]*?)^<!-- \/\1 -->\n/gm;
// The packages that the game's worker's terminal's script holds, and the
// page's module's.
const SCREEN_PACKAGES = ['@xterm/headless', 'get-east-asian-width'];
const PAGE_PACKAGES = ['get-east-asian-width'];
// The elements of the one-file page that hold the text of the page's
// module, the script of the game's worker, its terminal's and the game's
// WebAssembly.
const PAGE_ELEMENT = 'page-module';
const WORKER_ELEMENT = 'game-worker';
const SCREEN_ELEMENT = 'emulated-screen';
const WASM_ELEMENT = 'game-wasm';
// The bench's bare terminal's, which it draws as the page once did.
const TERMINAL_PACKAGES = ['@xterm/xterm', '@xterm/addon-fit'];

// The columns of the first screen as painted: the fewest that the page's
// screen has (its size of text is set so in web/page.html).
const MIN_COLUMNS = 40;

// Returns the text of a file.
function read(file) {
  return fs.readFileSync(file, 'utf8');
}

// The script of each package with no licence's file whose opening comment
// gives its licence: the one that the bundles take.
const LICENSED_SCRIPTS = { '@xterm/headless': 'lib-headless/xterm-headless.mjs' };

// Returns the licence of the npm package in folder: its licence's file, or
// where it has none, the comment that opens its script.
function licence(folder, manifest) {
  const file = ['LICENSE', 'license'].map((base) => path.join(folder, base)).find(fs.existsSync);
  if (file !== undefined) {
    return read(file);
  }
  const opening = read(path.join(folder, LICENSED_SCRIPTS[manifest.name] ?? manifest.main)).match(/^\/\*([^]*?)\*\//);
  if (opening === null) {
    throw new Error(`${manifest.name} has no licence to give`);
  }
  return `${opening[1]}\n`;
}

// Returns the licences of the npm packages named (in the project's
// node_modules, where npm ci puts them), each as a comment.
function licences(names) {
  return names.map((name) => {
    const folder = path.join(MODULES, name);
    const manifest = JSON.parse(read(path.join(folder, 'package.json')));
    return `/* ${name}: ${manifest.version}\n${licence(folder, manifest).replace(/\*\//g, '* /')}*/`;
  }).join('\n');
}

// Returns the page of template with the parts named in it (@NAME@) put in.
function fill(template, parts) {
  return template.replace(/@([A-Z_]+)@/g, (whole, name) => {
    if (!(name in parts)) {
      throw new Error(`a page template: no part named ${name}`);
    }
    return parts[name];
  });
}

// Returns the template's text with the parts that the site's page keeps
// (site true) or the one-file page keeps.
function kept(template, site) {
  return read(template).replace(PART, (whole, kind, part) => ((kind === 'site') === site ? part : ''));
}

// Returns the HTML of the lines of a screen, each in an element of its own,
// as the page's screen draws its rows.
function paintedLines(lines) {
  const escaped = (line) => line.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return lines.map((line) => `<div>${escaped(line)}</div>`).join('');
}

// Returns xterm.js's CSS, with where its licence is, in a style element.
function terminalCss() {
  return `<style>\n/* @xterm/xterm's css/xterm.css, under the licence given with its script */\n${
    read(path.join(MODULES, '@xterm/xterm/css/xterm.css'))}</style>\n`;
}

// Returns the source of a policy for an inline element whose text is text:
// its SHA-256 hash.
function hashSource(text) {
  return `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`;
}

// Returns the Content-Security-Policy of the page html, the site's (site
// true) or the one-file page's: nothing but what the page uses. Its inline
// scripts, its import map and its style element apply by their hashes, and
// what the scripts load: the site's own files, or in the one-file page the
// page's module, the game's worker and its terminal's script, each made
// from its text (blob:). The addresses of the scripts that it starts come
// from its own Trusted Types policies (web/page/trusted_script_url.js, which
// the game's worker uses too for its terminal's).
export function contentSecurityPolicy(html, site) {
  const hashes = (element, type = '') => Array.from(html.matchAll(new RegExp(`<${element}${type}>([^]*?)</${element}>`,
    'g')), ([, text]) => hashSource(text));
  const directives = [
    "default-src 'none'",
    `script-src ${[...hashes('script'), ...hashes('script', ' type="importmap"')].join(' ')} ${
      site ? "'self'" : 'blob:'} 'wasm-unsafe-eval'`,
    `style-src ${hashes('style').join(' ')}`,
    `worker-src ${site ? "'self'" : 'blob:'}`,
    "img-src 'self'",
    ...(site ? ["connect-src 'self'", "manifest-src 'self'"] : []),
    "base-uri 'none'",
    "form-action 'none'",
    "require-trusted-types-for 'script'",
    `trusted-types tictactoe-game tictactoe-terminal${site ? ' tictactoe-service-worker' : ''}`,
  ];
  return directives.join('; ');
}

// Returns the page html with its Content-Security-Policy in a meta element
// after its character set, before anything that the policy governs.
function withPolicy(html, site) {
  const charset = '<meta charset="utf-8">\n';
  if (!html.includes(charset)) {
    throw new Error(`a page template: no ${charset.trim()} to put the policy after`);
  }
  return html.replace(charset, `${charset}<meta http-equiv="Content-Security-Policy" content="${
    contentSecurityPolicy(html, site)}">\n`);
}

// Resolves to the one-file page's template with its script left out, but
// one bundled from the module own, which imports xterm.js as it will, and
// with xterm.js's CSS.
export async function barePage(template, own) {
  const layout = kept(template, false).replace(/<script\b[^]*?<\/script>\n/g, '');
  return fill(layout.replace('</head>', '@XTERM_CSS@</head>').replace('</body>', '<script>\n@OWN@\n</script>\n</body>'),
    { XTERM_CSS: terminalCss(), FIRST_SCREEN: '', OWN: await bundle(own, {}, 'iife', licences(TERMINAL_PACKAGES)) });
}

// Returns the name of a file of the site whose bytes are contents, base
// and extension about the first 8 hex digits of their SHA-256:
// base.HASH.extension, so that a release's file is never changed, only
// added beside the last one's.
export function contentName(base, extension, contents) {
  return `${base}.${crypto.createHash('sha256').update(contents).digest('hex').slice(0, 8)}${extension}`;
}

// Returns the site's import map, which gives the integrity of the page's
// module (file, whose text is text) that the page imports: a module changed
// after the build is refused.
function importMap(file, text) {
  const integrity = `sha384-${crypto.createHash('sha384').update(text).digest('base64')}`;
  return `<script type="importmap">${JSON.stringify({ imports: {}, integrity: { [`./${file}`]: integrity } })}</script>`;
}

// The base and extension of the name of each file of the site that the
// page's build makes beside the page.
const SITE_FILES = { wasm: ['tictactoe', '.wasm'], worker: ['game-worker', '.js'], screen: ['emulated-screen', '.js'],
  page: ['page', '.js'] };

// Returns the name of the site's file of part (one of SITE_FILES) whose
// bytes are contents.
function siteFile(part, contents) {
  return contentName(...SITE_FILES[part], contents);
}

// Writes the files of the site but its page into folder, each named by its
// contents (siteFile), from made: the bytes of each part of SITE_FILES.
// Returns the name of each: { wasm, worker, screen, page }.
function writeSiteFiles(folder, made) {
  return Object.fromEntries(Object.keys(SITE_FILES).map((part) => {
    const name = siteFile(part, made[part]);
    fs.writeFileSync(path.join(folder, name), made[part]);
    return [part, name];
  }));
}

// Returns the text of a module whose default export is value.
function exported(value) {
  return `export default ${JSON.stringify(value)};`;
}

// Makes the page from the arguments of the usage above.
async function main() {
  const { values, positionals } = parseArgs({ options: { site: { type: 'boolean' } }, allowPositionals: true });
  const [template, gameScript, gameWasm, output] = positionals;
  const { site = false } = values;
  if (positionals.length !== 4) {
    throw new Error('usage: node make_page.js TEMPLATE GAME_SCRIPT GAME_WASM OUTPUT [--site]');
  }
  const worker = await bundle(path.join(WEB, 'game_worker/main.js'), { 'tictactoe:game': { path: gameScript } }, 'iife');
  // xterm.js's terminal asks the window whether it has requestIdleCallback,
  // where a worker has self in its place. The worker runs the terminal's
  // script as a classic one, which a worker of a page from disk may take
  // from a blob: of its own, where it may not import a module.
  const screen = await bundle(path.join(WEB, 'game_worker/emulated_screen.js'), {}, 'iife', licences(SCREEN_PACKAGES),
    { window: 'self' }, 'tictactoeTerminal');
  const wasmBytes = fs.readFileSync(gameWasm);
  const firstScreen = await recordFirstScreen(gameScript, gameWasm);
  const pageModule = await bundle(path.join(WEB, 'page/main.js'), {
    'tictactoe:first-screen': { contents: exported(Buffer.from(firstScreen).toString('latin1')) },
    'tictactoe:page-extras': site ? { path: path.join(WEB, 'site/site_page.js') } : { contents: '' },
    'tictactoe:emulated-screen': {
      contents: exported(site ? { file: `./${siteFile('screen', screen)}` } : { element: SCREEN_ELEMENT }),
    },
  }, 'esm', licences(PAGE_PACKAGES));
  const files = site ? writeSiteFiles(path.dirname(output), { wasm: wasmBytes, worker, screen, page: pageModule }) : null;
  const provided = {
    'tictactoe:game-wasm': { contents: exported(site ? { file: files.wasm } : { element: WASM_ELEMENT }) },
    'tictactoe:game-worker': { contents: exported(site ? { file: `./${files.worker}` } : { element: WORKER_ELEMENT }) },
    'tictactoe:page-module': { contents: exported(site ? { file: `./${files.page}` } : { element: PAGE_ELEMENT }) },
  };
  const parts = {
    FIRST_SCREEN: paintedLines(await screenLines(firstScreen, MIN_COLUMNS)),
    IMPORT_MAP: site ? importMap(files.page, pageModule) : '',
    START_JS: await bundle(path.join(WEB, 'page/start.js'), provided),
    GAME_WORKER_JS: site ? '' : worker,
    EMULATED_SCREEN_JS: site ? '' : screen,
    GAME_WASM: site ? '' : zlib.gzipSync(wasmBytes, { level: 9 }).toString('base64'),
    PAGE_MODULE: pageModule,
  };
  fs.writeFileSync(output, withPolicy(fill(kept(template, site), parts), site));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  await main();
}
