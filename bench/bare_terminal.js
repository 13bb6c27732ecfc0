// The yardstick of bench/page_speed.js: a page that only opens the same
// terminal as the game's page and writes the menu's three lines.
/* global Terminal, FitAddon */
'use strict';

const terminal = new Terminal({ convertEol: true, fontSize: 16 });
const fit = new FitAddon();
terminal.loadAddon(fit);
terminal.open(document.getElementById('terminal'));
fit.fit();
terminal.focus();
terminal.write('1. Computer VS Player.\n2. Player VS Player.\nSelect Game Mode.\n');

// What the game's page calls once its game is read: here there is none.
// eslint-disable-next-line no-unused-vars
function playForever() {}
