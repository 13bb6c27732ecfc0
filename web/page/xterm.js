// The terminal that the page draws, xterm.js, and its fit addon: the
// module that the page imports once its first game has started, bundled
// apart from the page's script. The site keeps it in a file of its own
// (xterm.js), which the browser keeps compiled in its cache; the one-file
// page holds its text.
export { Terminal } from '@xterm/xterm';
export { FitAddon } from '@xterm/addon-fit';
