// Draws the game's icon for the desktops' menus, with the site's own code
// (web/build/icon.js), as PNGs in the hicolor theme's folders under FOLDER:
// hicolor/SIZExSIZE/apps/tictactoe.png, at the sizes that menus, launchers
// and software centres use, and that Windows's icon takes (16, 32, 48 and
// 256). With --check, writes nothing, and fails unless every icon under
// FOLDER is the one drawn now, as the build installs the icons kept in
// packaging/icons.
// Usage: node packaging/desktop_icons.mjs [--check] FOLDER
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { drawIcon } from '../web/build/icon.js';

const SIZES = [16, 32, 48, 64, 128, 256, 512];
// The board's inset on each edge, as the site's icons have it.
const PADDING = 0.06;

// Returns the path of the icon of side size under folder.
function iconPath(folder, size) {
  return path.join(folder, 'hicolor', `${size}x${size}`, 'apps', 'tictactoe.png');
}

// Returns the icons under folder that differ from those drawn now, or are
// missing.
function stale(folder) {
  return SIZES.map((size) => iconPath(folder, size)).filter((file, index) =>
    !fs.existsSync(file) || !fs.readFileSync(file).equals(drawIcon(SIZES[index], PADDING)));
}

const { values: options, positionals: [folder] } = parseArgs({ allowPositionals: true,
  options: { check: { type: 'boolean', default: false } } });
if (folder === undefined) {
  console.error('usage: node packaging/desktop_icons.mjs [--check] FOLDER');
  process.exit(2);
}
if (options.check) {
  const differing = stale(folder);
  if (differing.length > 0) {
    console.error(`not the icon drawn now: ${differing.join(' ')}; draw them again with ` +
      `node packaging/desktop_icons.mjs ${folder}`);
    process.exit(1);
  }
  console.log(`the desktop icons in ${folder} are the ones drawn now`);
} else {
  for (const size of SIZES) {
    fs.mkdirSync(path.dirname(iconPath(folder, size)), { recursive: true });
    fs.writeFileSync(iconPath(folder, size), drawIcon(size, PADDING));
  }
}
