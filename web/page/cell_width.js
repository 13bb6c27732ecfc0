// How many columns of the terminal each character takes, as the line input
// counts them and the terminal lays them out (UNICODE_WIDTHS).
import { eastAsianWidth } from 'get-east-asian-width';

// Characters that take no column of their own: combining marks, and format
// characters such as the zero-width joiner (but the soft hyphen, SOFT_HYPHEN).
const ZERO_WIDTH = /[\p{Mn}\p{Me}\p{Cf}]/u;
const SOFT_HYPHEN = 0xad;

// Returns how many columns of a terminal the character of the code point
// takes: 0 where it joins the character before it, else 2 for the wide and
// full-width characters of East Asian scripts and the emoji shown as
// pictures (Unicode's East Asian Width), 1 for the rest.
export function cellWidth(codePoint) {
  const joins = codePoint !== SOFT_HYPHEN && ZERO_WIDTH.test(String.fromCodePoint(codePoint));
  return joins ? 0 : eastAsianWidth(codePoint);
}

// The widths of cellWidth as xterm.js takes them (its Unicode version
// provider), so that the terminal lays a line out as the line input counts
// it. A character of no width joins the one before it, where that one has
// a width: after a control sequence, or first on a row written afresh, it
// stands alone.
export const UNICODE_WIDTHS = {
  // Stryker disable next-line StringLiteral: a name for the terminal to choose these widths by, whatever it is.
  version: 'tictactoe',
  wcwidth: cellWidth,
  charProperties(codePoint, preceding) {
    const width = cellWidth(codePoint);
    // xterm.js packs a character's width into bits 1 and 2, and whether it
    // joins the character before it into bit 0.
    const before = (preceding >> 1) & 3;
    if (width === 0 && before !== 0) {
      return (before << 1) | 1;
    }
    return width << 1;
  },
};
