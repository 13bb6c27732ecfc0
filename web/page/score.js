// The score of the games played since the page opened, as its line shows
// it: X's wins, the draws and O's wins.

export class Score {
  constructor() {
    this.counts = { X: 0, draw: 0, O: 0 };
  }

  // Counts a game that ended so: 'X' or 'O' for a win, 'draw', or null for
  // a game that ended before its outcome, which counts nowhere.
  add(outcome) {
    // Stryker disable next-line ConditionalExpression: a count of null's would never be shown.
    if (outcome !== null) {
      this.counts[outcome] += 1;
    }
  }

  // The score's line: "X 2 · Draws 1 · O 0".
  get line() {
    const { X, draw, O } = this.counts;
    return `X ${X} · Draws ${draw} · O ${O}`;
  }
}
