// The typed line, tested by random edits of the entry field (fast-check):
// typing at its end, rubbing out anywhere, replacing a character and
// pasting, of text drawn from ASCII, CJK, Hangul, emoji, combining marks
// and the zero-width joiner, on terminals of random widths after prompts
// of random lengths: the game's, or with a line that Ctrl-D sent in them.
// After every edit the page's screen, as its game's worker's terminal draws
// it, must show the prompt and then the field's text, each character in
// the cells where a terminal puts it, and Enter must send exactly the
// field's text. The cells expected come from this file's own widths of
// each kind of character, not from the page's.
//
// Usage: node --test tests/page/line_input_property_test.mjs
// TICTACTOE_PROPERTY_RUNS sets the number of cases (2000), and
// TICTACTOE_PROPERTY_SEED replays a failure's seed.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import fc from 'fast-check';
import { drawnCells, openDrawnInput, sent, written } from './headless_input.mjs';

// The characters typed, by kind, with the columns that each takes.
const KINDS = [
  { width: 1, from: 0x20, to: 0x7e },
  { width: 2, from: 0x4e00, to: 0x9fff },
  { width: 2, from: 0xac00, to: 0xd7a3 },
  { width: 2, from: 0x1f600, to: 0x1f64f },
  { width: 2, from: 0xff01, to: 0xff60 },
  { width: 0, from: 0x300, to: 0x36f },
  { width: 0, from: 0x200b, to: 0x200f },
  { width: 1, from: 0xad, to: 0xad },
];

// Returns the columns that the character typed takes.
function widthOf(character) {
  const codePoint = character.codePointAt(0);
  return KINDS.find(({ from, to }) => codePoint >= from && codePoint <= to).width;
}

// Returns the rows of cells that text written from the top left corner of
// a fresh terminal columns wide fills, as cells() reads them: a character
// of no width joins the last one of some width before it (or, with none
// before it, stands in a cell of its own, of width 0, that takes a
// column, but at the end of a full row, where it takes none and is not
// seen, and the character after it starts the next row, as the cursor
// has gone past the row's end); one that does not fit the rest of a row
// starts the next.
function layout(text, columns) {
  const rows = [[]];
  let joined = null;
  let pastTheEnd = false;
  for (const character of text) {
    const width = widthOf(character);
    if (width === 0 && joined !== null) {
      joined[0] += character;
      continue;
    }
    const row = rows[rows.length - 1];
    if (width === 0 && row.length >= columns && !pastTheEnd) {
      joined = null;
      pastTheEnd = true;
      continue;
    }
    if (pastTheEnd || row.length + Math.max(width, 1) > columns) {
      rows.push([]);
    }
    pastTheEnd = false;
    const cell = [character, width];
    rows[rows.length - 1].push(cell, ...(width === 2 ? [['', 0]] : []));
    joined = width > 0 ? cell : null;
  }
  while (rows.length > 0 && rows[rows.length - 1].length === 0) {
    rows.pop();
  }
  return rows;
}

const character = fc.oneof(...KINDS.map(({ from, to }) => fc.integer({ min: from, max: to })))
  .map((codePoint) => String.fromCodePoint(codePoint));
const text = fc.array(character, { minLength: 1, maxLength: 8 }).map((characters) => characters.join(''));

// Edits of the field's characters, each with what it does to them.
const typing = (typed) => ({ name: `type ${JSON.stringify(typed)}`, apply: (field) => [...field, ...typed] });
const pasting = (at, pasted) => ({
  name: `paste ${JSON.stringify(pasted)} at ${at}`,
  apply: (field) => {
    const index = at % (field.length + 1);
    return [...field.slice(0, index), ...pasted, ...field.slice(index)];
  },
});
const edit = fc.oneof(
  text.map(typing),
  fc.nat().map((at) => ({
    name: `rub out at ${at}`,
    apply: (field) => field.filter((_, index) => index !== at % Math.max(field.length, 1)),
  })),
  fc.tuple(fc.nat(), character).map(([at, typed]) => ({
    name: `replace at ${at} by ${JSON.stringify(typed)}`,
    apply: (field) => field.map((old, index) => (index === at % Math.max(field.length, 1) ? typed : old)),
  })),
  fc.tuple(fc.nat(), text).map(([at, pasted]) => pasting(at, pasted)),
);
edit.toString = () => 'edit';

// A case: the terminal's width, the prompt (ASCII, as the game's are,
// as often as not a whole number of rows long; or with a line that Ctrl-D
// sent after it) and the edits.
const scenario = fc.integer({ min: 4, max: 40 }).chain((columns) => fc.record({
  columns: fc.constant(columns),
  prompt: fc.tuple(
    fc.oneof(fc.integer({ min: 0, max: 2 }).map((rows) => rows * columns), fc.integer({ min: 0, max: 2 * columns }))
      .map((length) => 'P'.repeat(length)),
    fc.oneof(fc.constant(''), text),
  ).map(([game, sent]) => game + sent),
  edits: fc.array(edit, { minLength: 1, maxLength: 12 }),
}));

test('every edit of the field shows the prompt and the field\'s text where a terminal puts them; Enter sends the text',
  async () => {
    const runs = Number(process.env.TICTACTOE_PROPERTY_RUNS ?? 2000);
    const seed = process.env.TICTACTOE_PROPERTY_SEED === undefined ? {}
      : { seed: Number(process.env.TICTACTOE_PROPERTY_SEED) };
    await fc.assert(fc.asyncProperty(scenario, async ({ columns, prompt, edits }) => {
      const opened = openDrawnInput(columns, 64);
      const { view, field, input } = opened;
      written(opened, prompt);
      let typed = [];
      for (const { name, apply } of edits) {
        typed = apply(typed);
        field.value = typed.join('');
        input.edited();
        assert.deepEqual(await drawnCells(view), layout(prompt + field.value, columns), `after ${name}`);
      }
      const line = typed.join('');
      field.value = `${line}\n`;
      input.edited();
      assert.equal(sent(input), `${line}\n`);
    }), {
      numRuns: runs,
      verbose: true,
      // A case once found: marks of no width fill a row, one more goes
      // past its end, and the next starts a row.
      examples: [[{ columns: 4, prompt: '\u200b\u0300\u200b', edits: [typing('\u200b\u0300'), pasting(0, '\u200b')] }]],
      ...seed,
    });
  });
