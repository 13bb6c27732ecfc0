// The yardstick of bench/page_speed.mjs: in the game page's layout, it only
// opens a terminal, xterm.js with its fit addon, and writes the menu's
// three lines.
import { FitAddon } from '@xterm/addon-fit';
import { Terminal } from '@xterm/xterm';

const terminal = new Terminal({ convertEol: true, fontSize: 16 });
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(document.getElementById('terminal'));
fit.fit();
terminal.focus();
terminal.write('1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\n');
