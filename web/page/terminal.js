// The page's terminal, xterm.js, which shows the game and fits the window,
// and where a tap falls on its screen.
import { UNICODE_WIDTHS } from './cell_width.js';

// The narrowest board line and its prompt fit this many columns.
const MIN_COLUMNS = 40;

// Returns a font size, in pixels, at which MIN_COLUMNS columns fit the
// window's width, at most 16.
function fontSize() {
  const width = document.documentElement.clientWidth;
  return Math.max(8, Math.min(16, Math.floor(width / (MIN_COLUMNS * 0.62))));
}

// Resolves to the terminal's module (xterm.js's, see xterm.js), loaded
// once shown resolves (the page's first screen is on the screen) from where
// the page has it: { element }, the id of the element whose text it is, in
// the one-file page, or { file }, a file of the site's. On a slow network
// no download comes before the page's first paint, and the page's thread
// is free for the first paint and the game's first read.
export async function loadTerminal({ file, element }, shown) {
  await shown;
  if (file !== undefined) {
    return import(file);
  }
  const text = document.getElementById(element).textContent;
  return import(URL.createObjectURL(new Blob([text], { type: 'text/javascript' })));
}

// Resolves once the browser has had a turn, to draw or to take an event.
export function turn() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Resolves to a terminal made with the terminal's module (see
// loadTerminal), in a task of its own, and not yet open, and the fit addon
// loaded into it ({ terminal, fit }): what is written to the terminal
// before it opens is on its first frame. It lays characters out as the
// line input counts them; it takes no keys, as the keyboard goes to the
// page's entry field.
export async function makeTerminal({ Terminal, FitAddon }) {
  await turn();
  const terminal = new Terminal({
    // For the widths of characters, which it calls proposed.
    allowProposedApi: true,
    convertEol: true,
    cursorBlink: true,
    // The entry field has the focus: the cursor shows where its text goes.
    cursorInactiveStyle: 'block',
    disableStdin: true,
    fontSize: fontSize(),
  });
  // CSI ? 47 l: the normal screen, which the terminal is on already.
  // xterm.js draws no cursor until the screen has been chosen so, or the
  // terminal has had the focus, which the page's entry field keeps.
  terminal.write('\x1b[?47l');
  terminal.unicode.register(UNICODE_WIDTHS);
  terminal.unicode.activeVersion = UNICODE_WIDTHS.version;
  const fit = new FitAddon();
  terminal.loadAddon(fit);
  return { terminal, fit };
}

// Resolves once a terminal and its fit addon (see makeTerminal) are open
// in element, fitting the window now and when it changes size (a phone
// turned, its soft keyboard opened). It is opened, then fitted, each in a
// task of its own, so that neither keeps the page from drawing or from
// taking a key for long.
export async function openTerminal({ terminal, fit }, element) {
  await turn();
  terminal.open(element);
  await turn();
  fit.fit();
  window.addEventListener('resize', () => {
    terminal.options.fontSize = fontSize();
    fit.fit();
  });
}

// Returns the lines of the terminal's screen, without the spaces at their
// ends, and the line and column of the screen at the point of event.
export function screenAt(terminal, event) {
  const buffer = terminal.buffer.active;
  const lines = Array.from({ length: terminal.rows }, (_, row) =>
    buffer.getLine(buffer.viewportY + row)?.translateToString(true) ?? '');
  const { left, top, width, height } = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
  const line = Math.floor(((event.clientY - top) / height) * terminal.rows);
  const column = Math.floor(((event.clientX - left) / width) * terminal.cols);
  return { lines, line, column };
}
