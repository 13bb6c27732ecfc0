// WebKit for the browser test: Debian's WebKitWebDriver, which drives its
// MiniBrowser, under a virtual X server (xvfb-run), spoken to in W3C
// WebDriver over HTTP. It gives the part of puppeteer's browser and page
// that the test uses: a tab that opens an address, runs functions in the
// page, types keys, changes its window's size and takes screenshots.
// WebDriver sees no request and no event of a page: the tab has no
// request interception and no events, and the page's errors are gathered
// in the page itself, by a watcher that runs first in it (withErrorWatcher).
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { poll } from './poll.mjs';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
// WebDriver's codes of the keys that the test presses by name.
const KEYS = { Enter: '\uE007', Backspace: '\uE003', Control: '\uE009', Tab: '\uE004', ArrowLeft: '\uE012',
  ArrowRight: '\uE014' };

// Resolves to a port of 127.0.0.1 that is free now.
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer().once('error', reject).listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// Returns the text of a script that runs fn, given as text, with the
// script's arguments and hands its result, or its error, to WebDriver.
function asyncScript(fn) {
  return `const done = arguments[arguments.length - 1];
    Promise.resolve().then(() => (${fn}).apply(null, [...arguments].slice(0, -1)))
      .then((value) => done({ value }), (error) => done({ error: String(error && error.stack || error) }));`;
}

// Keeps the page's uncaught errors and console errors in the page, for
// errors() to read.
function watchErrors() {
  window.pageErrors = [];
  window.addEventListener('error', (event) => window.pageErrors.push(`uncaught: ${event.message}`));
  window.addEventListener('unhandledrejection', (event) => window.pageErrors.push(`uncaught: ${event.reason}`));
  document.addEventListener('securitypolicyviolation', (event) =>
    window.pageErrors.push(`refused by the page's policy: ${event.effectiveDirective} ${event.blockedURI}`));
  const original = console.error;
  console.error = (...args) => {
    window.pageErrors.push(`console: ${args.join(' ')}`);
    original.apply(console, args);
  };
}

// Returns the page's HTML with watchErrors run first in it, before any
// script of the page's own, so that an error thrown while the page loads
// is kept too.
export function withErrorWatcher(html) {
  if (!/<head>/i.test(html)) {
    throw new Error('the page has no <head> for the watcher of its errors');
  }
  return html.replace(/<head>/i, (head) => `${head}<script>(${watchErrors})();</script>`);
}

class WebDriverTab {
  constructor(url, scratch) {
    this.url = url;
    this.scratch = scratch;
    this.keyboard = {
      type: (text) => this.keys([...text].flatMap((key) => [['keyDown', key], ['keyUp', key]])),
      press: (key) => this.keys([['keyDown', KEYS[key] || key], ['keyUp', KEYS[key] || key]]),
      down: (key) => this.keys([['keyDown', KEYS[key] || key]]),
      up: (key) => this.keys([['keyUp', KEYS[key] || key]]),
    };
    this.mouse = { click: (x, y, { count = 1 } = {}) => this.click(x, y, count) };
  }

  // Sends a command of the session; resolves to its value.
  async command(method, path, body) {
    const response = await fetch(`${this.url}${path}`, {
      method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) {
      throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
    }
    return value;
  }

  keys(steps) {
    const actions = steps.map(([type, value]) => ({ type, value }));
    return this.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  // Clicks the mouse count times at the point x, y of the page.
  click(x, y, count) {
    const press = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    const actions = [{ type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport' },
      ...Array(count).fill(press).flat()];
    return this.command('POST', '/actions', {
      actions: [{ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions }],
    });
  }

  async evaluate(fn, ...args) {
    const { value, error } = await this.command('POST', '/execute/async', { script: asyncScript(fn), args });
    if (error !== undefined) {
      throw new Error(`in the page: ${error}`);
    }
    return value;
  }

  $eval(selector, fn, ...args) {
    return this.evaluate(`(selector, ...rest) => (${fn})(document.querySelector(selector), ...rest)`,
      selector, ...args);
  }

  $$eval(selector, fn, ...args) {
    return this.evaluate(`(selector, ...rest) => (${fn})([...document.querySelectorAll(selector)], ...rest)`,
      selector, ...args);
  }

  async waitForFunction(fn, { timeout = 30000 } = {}, ...args) {
    if (!(await poll(() => this.evaluate(fn, ...args), Boolean, { milliseconds: timeout, interval: 100 }))) {
      throw new Error(`waited ${timeout} ms for ${fn}`);
    }
  }

  // Opens url. A page from disk is opened as a copy with the watcher of
  // its errors in it; a host must put the watcher in its pages itself.
  goto(url) {
    if (!url.startsWith('file:')) {
      return this.command('POST', '/url', { url });
    }
    const copy = path.join(this.scratch, path.basename(fileURLToPath(url)));
    fs.writeFileSync(copy, withErrorWatcher(fs.readFileSync(fileURLToPath(url), 'utf8')));
    return this.command('POST', '/url', { url: pathToFileURL(copy).href });
  }

  title() {
    return this.command('GET', '/title');
  }

  setViewport({ width, height }) {
    return this.command('POST', '/window/rect', { width, height });
  }

  async screenshot({ path }) {
    fs.writeFileSync(path, Buffer.from(await this.command('GET', '/screenshot'), 'base64'));
  }

  // Runs the script source as WebDriver's own, which the page's policy
  // does not govern.
  async runScript(source) {
    await this.command('POST', '/execute/sync', { script: source, args: [] });
  }

  // Resolves to the page's errors since it opened or since they were last
  // asked for, which are then the page's no more; fails when no watcher
  // ran in it.
  async errors() {
    const errors = await this.evaluate(() => window.pageErrors?.splice(0));
    if (!Array.isArray(errors)) {
      throw new Error('no watcher of errors ran in the page');
    }
    return errors;
  }
}

// Asks the driver at base for a session of MiniBrowser; resolves to its
// id, or to null while the driver does not answer yet. Fails with the
// driver's own message when it answers with an error.
async function newSession(base) {
  let response;
  try {
    response = await fetch(`${base}/session`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ capabilities: { alwaysMatch: { 'webkitgtk:browserOptions':
        { binary: MINIBROWSER, args: ['--automation'] } } } }),
    });
  } catch {
    return null;
  }
  const { value } = await response.json();
  if (!response.ok || !value.sessionId) {
    throw new Error(`WebKitWebDriver started no session: ${value.error}: ${value.message}`);
  }
  return value.sessionId;
}

// Starts WebKitWebDriver under xvfb-run and a session of MiniBrowser in it;
// resolves to a browser whose newPage() gives the session's one tab. When
// no session starts, fails with what WebDriver said, on its standard error
// or in its answer.
export async function launchWebKit() {
  const port = await freePort();
  const driver = spawn('xvfb-run', ['-a', '-s', '-screen 0 1280x1024x24', 'WebKitWebDriver', `--port=${port}`],
    { detached: true, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  driver.stderr.on('data', (data) => {
    said += data;
  });
  const stop = () => {
    try {
      process.kill(-driver.pid);
    } catch {
      // It has ended already.
    }
  };
  const base = `http://127.0.0.1:${port}`;
  let session;
  try {
    session = await poll(() => newSession(base), (made) => made !== null, { milliseconds: 30000, interval: 200 });
    if (session === null) {
      throw new Error('WebKitWebDriver did not answer within 30 s');
    }
  } catch (error) {
    stop();
    throw new Error(`${error.message}${said ? `; it said:\n${said}` : ''}`, { cause: error });
  }
  // What it says from now on is left unread, and keeps node running no
  // longer than the tests.
  driver.stderr.removeAllListeners('data').resume().unref();
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tictactoe-webkit-'));
  const tab = new WebDriverTab(`${base}/session/${session}`, scratch);
  return {
    newPage: async () => tab,
    close: async () => {
      await tab.command('DELETE', '').catch(() => {});
      stop();
      fs.rmSync(scratch, { recursive: true, force: true });
    },
  };
}
