// The page's screen: the element whose rows, one element each, the page
// painted from its HTML as the game's first screen, and into which it
// draws every later screen as the game's worker tells it (screen_rows.js),
// from the first paint to the end. Its size in columns and rows comes from
// its font, which the page's style sizes to the window, and where a tap
// falls on it, from its rows.
import { ScreenRows } from './screen_rows.js';

// Returns the nodes that draw a row's pieces (see rowPieces): text, and an
// element of the class wide or cursor for each piece so marked.
function pieceNodes(pieces) {
  return pieces.map(({ text, wide, cursor }) => {
    if (!wide && !cursor) {
      return document.createTextNode(text);
    }
    const span = document.createElement('span');
    span.className = [wide ? 'wide' : '', cursor ? 'cursor' : ''].join(' ').trim();
    span.textContent = text;
    return span;
  });
}

export class ScreenView {
  // Draws into element, whose children are the rows painted. Calls
  // resized with the screen's new size ({ columns, rows }) whenever the
  // window's change changes it.
  constructor(element, resized = () => {}) {
    this.element = element;
    this.rows = new ScreenRows(Array.from(element.children, (row) => row.textContent));
    // Each row's pieces as drawn, as JSON: at first, the painted rows'.
    this.drawn = Array.from(element.children, (_, row) => JSON.stringify(this.rows.pieces(row)));
    this.measuredSize = null;
    window.addEventListener('resize', () => {
      const size = this.measured();
      if (size.columns !== this.size.columns || size.rows !== this.size.rows) {
        this.measuredSize = size;
        resized(size);
      }
    });
  }

  // The screen's size, { columns, rows }: measured when first asked for,
  // once the page has been laid out, and again when the window's size
  // changes.
  get size() {
    this.measuredSize ??= this.measured();
    return this.measuredSize;
  }

  // Returns the width and height of one cell of the screen, in CSS pixels,
  // as its font draws it: those of ten digits, over ten.
  cell() {
    const probe = document.createElement('span');
    probe.className = 'probe';
    probe.textContent = '0'.repeat(10);
    this.element.append(probe);
    const { width, height } = probe.getBoundingClientRect();
    probe.remove();
    return { width: width / 10, height };
  }

  // Returns how many columns and rows of cells fit the screen's element.
  measured() {
    const { width, height } = this.cell();
    const { clientWidth, clientHeight } = this.element;
    return { columns: Math.max(1, Math.floor(clientWidth / width)), rows: Math.max(1, Math.floor(clientHeight / height)) };
  }

  // Draws what the worker's terminal drew ({ rows, cursor }).
  draw(drawn) {
    this.redraw(this.rows.draw(drawn, this.size.columns));
  }

  // Draws each row given as the screen's rows now hold it, where that has
  // changed, adding the elements of rows not yet there and removing those
  // past the screen's last.
  redraw(changed) {
    while (this.element.children.length < this.size.rows) {
      this.element.append(document.createElement('div'));
      this.drawn.push('[]');
    }
    while (this.element.children.length > this.size.rows) {
      this.element.lastElementChild.remove();
      this.drawn.pop();
    }
    for (const row of changed.filter((index) => index < this.size.rows)) {
      const pieces = this.rows.pieces(row);
      const json = JSON.stringify(pieces);
      if (this.drawn[row] !== json) {
        this.drawn[row] = json;
        this.element.children[row].replaceChildren(...pieceNodes(pieces));
      }
    }
  }

  // Draws line, the page's own, on a row of its own after the game's last
  // (see ScreenRows.append).
  append(line) {
    this.rows.append(line, this.size.rows);
    this.redraw(Array.from({ length: this.size.rows }, (_, row) => row));
  }

  // Returns the lines of the screen, without the spaces at their ends, and
  // the line and column of the screen at the point of event.
  at(event) {
    const { left, top } = this.element.children[0]?.getBoundingClientRect() ?? this.element.getBoundingClientRect();
    const { width, height } = this.cell();
    const { lines } = this.rows;
    return { lines, line: Math.floor((event.clientY - top) / height), column: Math.floor((event.clientX - left) / width) };
  }
}
