// The game's icon, drawn here: the board's two bars each way, an X in the
// top left cell and an O in the centre, white on black as the terminal
// shows them, written as a greyscale PNG of any size: the site's icons
// and the desktops' (packaging/desktop_icons.mjs).
import zlib from 'node:zlib';

// The board's share of the icon's side that each stroke takes, and how
// many samples each way a pixel's shade is the mean of.
const STROKE = 0.045;
const SAMPLES = 4;

// Returns a PNG chunk of type (four letters) holding data, with the CRC-32
// of its type and data.
function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'ascii');
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(zlib.crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, sum]);
}

// Returns true when the point (x, y) of the unit square, the board's, lies
// on a stroke of width stroke (a share of the board's side): a bar, the
// X's two lines or the O's ring.
function onStroke(x, y, stroke) {
  const bar = [1 / 3, 2 / 3].some((at) => Math.abs(x - at) < stroke / 2 || Math.abs(y - at) < stroke / 2);
  // The X, inside the top left cell's inner part.
  const inCell = (value) => value > 0.07 && value < 0.27;
  const cross = inCell(x) && inCell(y) &&
    (Math.abs(x - y) < stroke * 0.7 || Math.abs(x + y - 1 / 3) < stroke * 0.7);
  const ring = Math.abs(Math.hypot(x - 0.5, y - 0.5) - 0.1) < stroke / 2;
  return bar || cross || ring;
}

// Returns the shade, 0 (black) to 255 (white), of the pixel (x, y) of an
// icon whose board is board pixels wide, inset by inset pixels: the share
// of its samples that lie on a stroke, which is a pixel wide at least.
function shade(x, y, board, inset) {
  const stroke = Math.max(STROKE, 1 / board);
  let on = 0;
  for (let i = 0; i < SAMPLES; i++) {
    for (let j = 0; j < SAMPLES; j++) {
      const u = (x + (i + 0.5) / SAMPLES - inset) / board;
      const v = (y + (j + 0.5) / SAMPLES - inset) / board;
      if (u >= 0 && u <= 1 && v >= 0 && v <= 1 && onStroke(u, v, stroke)) {
        on++;
      }
    }
  }
  return Math.round((255 * on) / (SAMPLES * SAMPLES));
}

// Returns the icon as a PNG of size by size pixels, the board inset by
// padding (a share of the side) on each edge: a maskable icon keeps its
// drawing inside the middle 80%.
export function drawIcon(size, padding) {
  const row = 1 + size;
  const pixels = Buffer.alloc(row * size);
  const board = size * (1 - 2 * padding);
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      pixels[y * row + 1 + x] = shade(x, y, board, size * padding);
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  // 8 bits a pixel, its shade of grey (a third of RGB's bytes, 45% less
  // with compression), no interlace.
  header.set([8, 0, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header), chunk('IDAT', zlib.deflateSync(pixels, { level: 9 })),
    chunk('IEND', Buffer.alloc(0))]);
}
