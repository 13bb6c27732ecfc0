// A drawn board as a screen shows it, for the tests that read one: under
// node, with no browser, and in the browsers.

// Returns the eleven lines of a board given as nine characters, as a
// screen shows them: without the spaces at their ends.
export function drawing(cells) {
  const spacer = '      |      |';
  const lines = [];
  for (const top of [0, 3, 6]) {
    if (top > 0) {
      lines.push('-'.repeat(20));
    }
    const [left, middle, right] = cells.slice(top, top + 3);
    lines.push(spacer, `   ${left}  |   ${middle}  |   ${right}`.trimEnd(), spacer);
  }
  return lines;
}
