// The terminal that the page draws, xterm.js, and its fit addon: the part
// of the page that the site keeps in a file of its own (xterm.js), which
// the browser keeps compiled in its cache.
export { Terminal } from '@xterm/xterm';
export { FitAddon } from '@xterm/addon-fit';
