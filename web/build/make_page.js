// Makes a page of the game from page.html: xterm.js's CSS, and the page's
// code (web/page/main.js and what it imports) bundled by esbuild into one
// script, with the licences of the packages that it holds. The script of
// the game's worker (web/game_worker/main.js and the game's JavaScript) is
// bundled too, and the one-file page's script holds it; the terminal's module
// (web/page/xterm.js: xterm.js and its fit addon) is bundled apart, for the
// page to import. The one-file page holds the game's WebAssembly as well,
// compressed with gzip, and the terminal's module's text, and leaves
// nothing for the browser to fetch. Each page holds the game's first
// screen (first_screen.js), painted from its HTML and shown by its terminal
// as soon as it is open. With --site, it makes the site's page instead:
// the page's parts marked for the site kept, and beside the page the
// WebAssembly, the terminal's module and the game's worker's script in
// files of their own, each named by its contents (contentName), which the
// page fetches; the terminal's module by an import map that gives its
// integrity; and the service worker registered.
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
// The element of the one-file page that holds the text of that module.
const TERMINAL_ELEMENT = 'terminal-module';
const TERMINAL_PACKAGES = ['@xterm/xterm', '@xterm/addon-fit'];

// The columns of the first screen as painted: the fewest that the page's
// terminal has (web/page/terminal.js).
const MIN_COLUMNS = 40;

// Returns the text of a file.
function read(file) {
  return fs.readFileSync(file, 'utf8');
}

// Returns the licences of the npm packages named (in the project's
// node_modules, where npm ci puts them), each as a comment.
function licences(names) {
  return names.map((name) => {
    const file = ['LICENSE', 'license'].map((base) => path.join(MODULES, name, base)).find(fs.existsSync);
    const text = read(file).replace(/\*\//g, '* /');
    return `/* ${name}: ${JSON.parse(read(path.join(MODULES, name, 'package.json'))).version}\n${text}*/`;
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
// as the terminal's rows are.
function paintedLines(lines) {
  const escaped = (line) => line.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
  return lines.map((line) => `<div>${escaped(line)}</div>`).join('');
}

// Returns xterm.js's CSS, with where its licence is.
function terminalCss() {
  return `/* @xterm/xterm's css/xterm.css, under the licence given with its script */\n${
    read(path.join(MODULES, '@xterm/xterm/css/xterm.css'))}`;
}

// Returns the source of a policy for an inline element whose text is text:
// its SHA-256 hash.
function hashSource(text) {
  return `'sha256-${crypto.createHash('sha256').update(text).digest('base64')}'`;
}

// Returns the Content-Security-Policy of the page html, the site's (site
// true) or the one-file page's: nothing but what the page uses. Its inline
// scripts and import map run by their hashes, and what they load: the site's own files,
// or in the one-file page the terminal's module and the game's worker,
// each made from its text (blob:). The addresses of the scripts that it
// starts come from its own Trusted Types policies
// (web/page/trusted_script_url.js). Styles are 'unsafe-inline': xterm.js
// writes style elements whose text holds the font size that fits the
// window, which no hash made here can name.
export function contentSecurityPolicy(html, site) {
  const scripts = Array.from(html.matchAll(/<script(?: type="importmap")?>([^]*?)<\/script>/g),
    ([, text]) => hashSource(text));
  const directives = [
    "default-src 'none'",
    `script-src ${scripts.join(' ')} ${site ? "'self'" : 'blob:'} 'wasm-unsafe-eval'`,
    "style-src 'unsafe-inline'",
    `worker-src ${site ? "'self'" : 'blob:'}`,
    "img-src 'self'",
    ...(site ? ["connect-src 'self'", "manifest-src 'self'"] : []),
    "base-uri 'none'",
    "form-action 'none'",
    "require-trusted-types-for 'script'",
    `trusted-types tictactoe-game${site ? ' tictactoe-service-worker' : ''}`,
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
// one bundled from the module own, which imports xterm.js as it will.
export async function barePage(template, own) {
  const layout = kept(template, false).replace(/<script\b[^]*?<\/script>\n/g, '');
  return fill(layout.replace('</body>', '<script>\n@OWN@\n</script>\n</body>'), {
    XTERM_CSS: terminalCss(), FIRST_SCREEN: '', OWN: await bundle(own, {}, 'iife', licences(TERMINAL_PACKAGES)),
  });
}

// Returns the name of a file of the site whose bytes are contents, base
// and extension about the first 8 hex digits of their SHA-256:
// base.HASH.extension, so that a release's file is never changed, only
// added beside the last one's.
export function contentName(base, extension, contents) {
  return `${base}.${crypto.createHash('sha256').update(contents).digest('hex').slice(0, 8)}${extension}`;
}

// Returns the site's import map, which gives the integrity of the
// terminal's module (file, whose text is text) that the page imports: a
// module changed after the build is refused.
function importMap(file, text) {
  const integrity = `sha384-${crypto.createHash('sha384').update(text).digest('base64')}`;
  return `<script type="importmap">${JSON.stringify({ imports: {}, integrity: { [`./${file}`]: integrity } })}</script>`;
}

// Writes the files of the site but its page into folder, each named by its
// contents (contentName): the game's WebAssembly, its worker's script and
// the terminal's module. Returns where the page finds each: { wasm,
// worker, terminal }.
function writeSiteFiles(folder, wasm, worker, terminal) {
  const files = { wasm: ['tictactoe', '.wasm', wasm], worker: ['game-worker', '.js', worker],
    terminal: ['xterm', '.js', terminal] };
  return Object.fromEntries(Object.entries(files).map(([part, [base, extension, contents]]) => {
    const name = contentName(base, extension, contents);
    fs.writeFileSync(path.join(folder, name), contents);
    return [part, name];
  }));
}

// Makes the page from the arguments of the usage above.
async function main() {
  const { values, positionals } = parseArgs({ options: { site: { type: 'boolean' } }, allowPositionals: true });
  const [template, gameScript, gameWasm, output] = positionals;
  const { site = false } = values;
  if (positionals.length !== 4) {
    throw new Error('usage: node make_page.js TEMPLATE GAME_SCRIPT GAME_WASM OUTPUT [--site]');
  }
  const worker = await bundle(path.join(WEB, 'game_worker/main.js'), { 'tictactoe:game': { path: gameScript } });
  const wasmBytes = fs.readFileSync(gameWasm);
  const firstScreen = await recordFirstScreen(gameScript, gameWasm);
  const terminal = await bundle(path.join(WEB, 'page/xterm.js'), {}, 'esm', licences(TERMINAL_PACKAGES));
  const files = site ? writeSiteFiles(path.dirname(output), wasmBytes, worker, terminal) : null;
  const provided = {
    'tictactoe:game-wasm': {
      contents: `export default ${JSON.stringify(site ? { file: files.wasm }
        : { gzip: zlib.gzipSync(wasmBytes, { level: 9 }).toString('base64') })};`,
    },
    'tictactoe:game-worker': {
      contents: `export default ${JSON.stringify(site ? { file: `./${files.worker}` } : { text: worker })};`,
    },
    'tictactoe:first-screen': { contents: `export default ${JSON.stringify(Buffer.from(firstScreen).toString('latin1'))};` },
    'tictactoe:terminal-script': {
      contents: `export default ${JSON.stringify(site ? { file: `./${files.terminal}` } : { element: TERMINAL_ELEMENT })};`,
    },
  };
  const parts = {
    XTERM_CSS: terminalCss(),
    FIRST_SCREEN: paintedLines(await screenLines(firstScreen, MIN_COLUMNS)),
    IMPORT_MAP: site ? importMap(files.terminal, terminal) : '',
    XTERM_MODULE: terminal,
    PAGE_JS: await bundle(path.join(WEB, 'page/main.js'), provided, 'iife', licences(['get-east-asian-width'])),
    REGISTER_SERVICE_WORKER_JS: site ? await bundle(path.join(WEB, 'site/register_service_worker.js')) : '',
  };
  fs.writeFileSync(output, withPolicy(fill(kept(template, site), parts), site));
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  await main();
}
