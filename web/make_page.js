// Makes a page of the game from page.html: xterm.js, its fit addon and its
// CSS, the game and the page's script written into it, each beside the
// licence it comes with. The one-file page holds the game's WebAssembly
// too, compressed with gzip, and leaves nothing for the browser to fetch.
// Given SITE_WASM, the name of the WebAssembly's file in the site, it
// makes the site's page instead: the page's parts marked for the site kept, the WebAssembly
// fetched from that file, xterm.js in a file of its own beside the page
// (xterm.js), and the service worker registered.
//
// Usage: node make_page.js TEMPLATE PAGE_SCRIPT GAME_SCRIPT GAME_WASM OUTPUT [SITE_WASM]
//
// As a module, it makes the bench's yardstick instead (barePage): the
// page's layout and CSS, xterm.js and its fit addon, and a script of the
// bench's own, none of the game's.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const esbuild = require('esbuild');

const modules = path.join(__dirname, '..', 'node_modules');
// The lines of the template from one marked "<!-- site" or "<!-- page" to
// the next "<!-- /site -->" or "<!-- /page -->": the site's page keeps the
// first, the one-file page the second, each without its marks.
const PART = /^<!-- (site|page)\b.*\n([^]*?)^<!-- \/\1 -->\n/gm;
// The file of the site that holds xterm.js and its fit addon, which the
// browser keeps compiled in its cache.
const XTERM_FILE = 'xterm.js';

// Returns the text of a file.
function read(file) {
  return fs.readFileSync(file, 'utf8');
}

// Returns the licence of the npm package name (in the project's
// node_modules, where npm ci puts them) as a comment.
function licence(name) {
  const file = ['LICENSE', 'license'].map((base) => path.join(modules, name, base)).find(fs.existsSync);
  const text = read(file).replace(/\*\//g, '* /');
  return `/* ${name}: ${JSON.parse(read(path.join(modules, name, 'package.json'))).version}\n${text}*/`;
}

// Returns a script's text, which must not end the element it stands in.
function script(file) {
  const text = read(file);
  if (/<\/script/i.test(text)) {
    throw new Error(`${file} holds "</script", which would end its element`);
  }
  return text;
}

// Returns an ES module of a package, which imports nothing, as a script
// that runs it in a scope of its own and makes what it exports globals: a
// page opened from disk can import no module.
function moduleAsScript(file) {
  const text = script(file).replace(/\n\/\/# sourceMappingURL=.*\n?$/, '\n');
  const exports = text.match(/export\{([^}]*)\};?/g) || [];
  if (exports.length !== 1 || /\bimport\b[\s({*]|import\.meta/.test(text)) {
    throw new Error(`${file} is not a module with one export statement and no import`);
  }
  const globals = exports[0].slice('export{'.length).replace(/\};?$/, '').split(',').map((entry) => {
    const [local, exported = local] = entry.trim().split(/\s+as\s+/);
    return `globalThis.${exported} = ${local};`;
  });
  return `(() => {\n'use strict';\n${text.replace(exports[0], globals.join('\n'))}\n})();`;
}

// Returns the functions of get-east-asian-width as a script that makes
// them the global eastAsianWidths, bundled from its modules.
function eastAsianWidths() {
  const { outputFiles } = esbuild.buildSync({
    stdin: { contents: "export * from 'get-east-asian-width';", resolveDir: modules },
    bundle: true,
    format: 'iife',
    globalName: 'eastAsianWidths',
    legalComments: 'none',
    write: false,
  });
  return `${licence('get-east-asian-width')}\n${outputFiles[0].text}`;
}

const xterm = path.join(modules, '@xterm/xterm');
const fit = path.join(modules, '@xterm/addon-fit');

// Returns xterm.js's CSS and the script of xterm.js and its fit addon,
// each with its licence.
function terminalParts() {
  return {
    XTERM_CSS: `/* @xterm/xterm's css/xterm.css, under the licence given with its script below */\n${
      read(path.join(xterm, 'css/xterm.css'))}`,
    XTERM_JS: [licence('@xterm/xterm'), moduleAsScript(path.join(xterm, 'lib/xterm.mjs')),
      licence('@xterm/addon-fit'), moduleAsScript(path.join(fit, 'lib/addon-fit.mjs'))].join('\n'),
  };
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

// Returns the page of the one-file page's template with its scripts left
// out, but xterm.js, its fit addon and the script given (its text).
function barePage(template, own) {
  const layout = read(template).replace(PART, (whole, kind, part) => (kind === 'page' ? part : ''))
    .replace(/<script\b[^]*?<\/script>\n/g, '');
  return fill(layout.replace('</body>', '<script>\n@XTERM_JS@\n</script>\n<script>\n@OWN@\n</script>\n</body>'),
    { ...terminalParts(), OWN: own });
}

// Makes the page from the arguments of the usage above.
function main() {
  const [template, pageScript, gameScript, gameWasm, output, siteWasm] = process.argv.slice(2);
  const parts = {
    ...terminalParts(),
    // The worker's script, which runs a game: the game's JavaScript, then
    // its host.
    GAME_WORKER_SOURCE: JSON.stringify(`${script(gameScript)}\n${script(path.join(__dirname, 'game_worker.js'))}`),
    GAME_WASM: JSON.stringify(siteWasm === undefined
      ? { gzip: zlib.gzipSync(fs.readFileSync(gameWasm), { level: 9 }).toString('base64') } : { file: siteWasm }),
    WORKER_GAME_JS: script(path.join(__dirname, 'worker_game.js')),
    LINE_INPUT_JS: `${eastAsianWidths()}\n${script(path.join(__dirname, 'line_input.js'))}`,
    GAME_SCREEN_JS: script(path.join(__dirname, 'game_screen.js')),
    PAGE_JS: script(pageScript),
    XTERM_FILE,
    REGISTER_WORKER_JS: script(path.join(__dirname, 'register_worker.js')),
  };
  const site = siteWasm !== undefined;
  const kept = read(template).replace(PART, (whole, kind, part) => ((kind === 'site') === site ? part : ''));
  fs.writeFileSync(output, fill(kept, parts));
  if (site) {
    fs.writeFileSync(path.join(path.dirname(output), XTERM_FILE), `${parts.XTERM_JS}\n`);
  }
}

if (require.main === module) {
  main();
}

module.exports = { barePage };
