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
// as soon as it is open. Given SITE_WASM, the name of the
// WebAssembly's file in the site, it makes the site's page instead: the
// page's parts marked for the site kept, the WebAssembly fetched from that
// file, the terminal's module and the game's worker's script in files of
// their own beside the page (xterm.js, game-worker.js), and the service
// worker registered.
//
// Usage: node make_page.js TEMPLATE GAME_SCRIPT GAME_WASM OUTPUT [--site-wasm SITE_WASM]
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
// The file of the site that holds xterm.js and its fit addon, which the
// page imports.
const XTERM_FILE = 'xterm.js';
// The file of the site that holds the script of the game's worker.
const WORKER_FILE = 'game-worker.js';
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
// scripts run by their hashes, and what they load: the site's own files,
// or in the one-file page the terminal's module and the game's worker,
// each made from its text (blob:). The addresses of the scripts that it
// starts come from its own Trusted Types policies
// (web/page/trusted_script_url.js). Styles are 'unsafe-inline': xterm.js
// writes style elements whose text holds the font size that fits the
// window, which no hash made here can name.
export function contentSecurityPolicy(html, site) {
  const scripts = Array.from(html.matchAll(/<script>([^]*?)<\/script>/g), ([, text]) => hashSource(text));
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

// Makes the page from the arguments of the usage above.
async function main() {
  const { values, positionals } = parseArgs({ options: { 'site-wasm': { type: 'string' } }, allowPositionals: true });
  const [template, gameScript, gameWasm, output] = positionals;
  const { 'site-wasm': site } = values;
  if (positionals.length !== 4) {
    throw new Error('usage: node make_page.js TEMPLATE GAME_SCRIPT GAME_WASM OUTPUT [--site-wasm SITE_WASM]');
  }
  const worker = await bundle(path.join(WEB, 'game_worker/main.js'), { 'tictactoe:game': { path: gameScript } });
  const wasm = site === undefined
    ? { gzip: zlib.gzipSync(fs.readFileSync(gameWasm), { level: 9 }).toString('base64') } : { file: site };
  const firstScreen = await recordFirstScreen(gameScript, gameWasm);
  const terminal = await bundle(path.join(WEB, 'page/xterm.js'), {}, 'esm', licences(TERMINAL_PACKAGES));
  const provided = {
    'tictactoe:game-wasm': { contents: `export default ${JSON.stringify(wasm)};` },
    'tictactoe:game-worker': {
      contents: `export default ${JSON.stringify(site === undefined ? { text: worker } : { file: `./${WORKER_FILE}` })};`,
    },
    'tictactoe:first-screen': { contents: `export default ${JSON.stringify(Buffer.from(firstScreen).toString('latin1'))};` },
    'tictactoe:terminal-script': {
      contents: `export default ${JSON.stringify(site === undefined ? { element: TERMINAL_ELEMENT } : { file: `./${XTERM_FILE}` })};`,
    },
  };
  const parts = {
    XTERM_CSS: terminalCss(),
    FIRST_SCREEN: paintedLines(await screenLines(firstScreen, MIN_COLUMNS)),
    XTERM_FILE,
    XTERM_MODULE: terminal,
    PAGE_JS: await bundle(path.join(WEB, 'page/main.js'), provided, 'iife', licences(['get-east-asian-width'])),
    REGISTER_SERVICE_WORKER_JS: site === undefined ? '' : await bundle(path.join(WEB, 'site/register_service_worker.js')),
  };
  fs.writeFileSync(output, withPolicy(fill(kept(template, site !== undefined), parts), site !== undefined));
  if (site !== undefined) {
    fs.writeFileSync(path.join(path.dirname(output), XTERM_FILE), terminal);
    fs.writeFileSync(path.join(path.dirname(output), WORKER_FILE), worker);
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  await main();
}
