// The page's play from one game to the next, without a browser: games of
// the test's own shown on the page's screen as their workers' terminals
// (xterm.js's without a renderer) draw it, the entry field and the taps as
// the page gives them, and the wait for Enter between two games.
//
// Usage: node --test tests/page/play_loop_test.mjs
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { StartFailure, failureLine } from '../../web/page/start_failure.js';
import { PlayLoop } from '../../web/page/play_loop.js';
import { TEXTS } from '../../web/page/game_screen.js';
import { drawing } from './drawing.mjs';
import { TestScreen, sent } from './headless_input.mjs';

// A game as the page's games make one: it takes its screen, and its play
// ends when the test ends it; its terminal draws on the page's screen until
// it is closed, unless it draws nothing, as a worker that never ran.
class TestGame {
  constructor(draws) {
    this.draws = draws;
    this.played = new Promise((resolve, reject) => {
      this.end = { resolve, reject };
    });
    this.screen = null;
    this.playing = false;
    this.closed = false;
  }

  attach(screen) {
    this.screen = screen;
  }

  openScreen(view) {
    return this.draws ? view.terminal() : { cols: view.size.columns, write: () => {}, resize: () => {} };
  }

  close() {
    this.closed = true;
  }

  play() {
    this.playing = true;
    return this.played;
  }
}

// The games of a page: the current one and those made after it.
class TestGames {
  constructor(draws) {
    this.draws = draws;
    this.made = [];
    this.next();
  }

  next() {
    this.current = new TestGame(this.draws);
    this.made.push(this.current);
    return this.current;
  }
}

// Resolves once the promises due have run.
function settled() {
  return new Promise((resolve) => setTimeout(resolve, 0));
}

// Returns a play of the test's games, begun, with its screen (painted with
// the lines given), field, the lines told and the score's lines shown; its
// games' terminals draw, unless told.
function begun(painted = [], draws = true) {
  const view = new TestScreen(80, 12, painted);
  const field = { value: '', inputMode: '' };
  const told = [];
  const scores = [];
  const games = new TestGames(draws);
  const page = { view, field, told, scores, games };
  page.play = new PlayLoop({ view, field, tell: (line) => told.push(line), scored: (line) => scores.push(line) },
    games);
  page.played = page.play.playForever(games.current.play());
  return page;
}

// Types text into the field of the play, as the browser's edit would.
function type({ field, play }, text) {
  field.value += text;
  play.edited();
}

test('between two games only Enter counts, by key or tap; the next game keeps nothing typed before it', async () => {
  const page = begun();
  const [first] = page.games.made;
  first.screen.write(new TextEncoder().encode('Won.\n'));
  type(page, '5\n6\n7');
  assert.equal(sent(first.screen.input), '5\n6\n');
  first.end.resolve(0);
  await settled();
  const second = page.games.made[1];
  assert.deepEqual([await page.view.lines(), page.told.at(-1)],
    [['Won.', '5', '6', '7Press Enter to play again.'], 'Press Enter to play again.']);
  type(page, '9');
  page.play.endOfInput();
  await settled();
  assert.deepEqual([page.field.value, second.playing, first.closed], ['', false, false]);
  type(page, '\n');
  await settled();
  assert.ok(second.playing && second.screen !== null && first.closed);
  assert.deepEqual([await page.view.lines(), page.told.at(-1), sent(second.screen.input)], [[], null, '']);
  type(page, 'A');
  assert.deepEqual(await page.view.lines(), ['A']);
  second.end.resolve(0);
  await settled();
  page.play.tapped({ lines: [], line: 0, column: 0 });
  await settled();
  assert.ok(page.games.made[2].playing);
});

// Games to their ends as the game writes them, each with the score after
// it: a win of each mark's, a draw, and those that end with no outcome: no
// win's message last, or none of a board's lines won, or no board.
const ENDS = [
  [[...drawing('XXXOO    '), 'AnnWon The Game.'], 'X 1 · Draws 0 · O 0'],
  [[...drawing('XXOO  O X'), ...drawing('XXOOO OX '), 'Computer Won The Game.'], 'X 1 · Draws 0 · O 1'],
  [[...drawing('XOXXOOO X'), 'Select Your Position (1 - 9):9', 'Game is Draw.'], 'X 1 · Draws 1 · O 1'],
  // A board of O's win on its middle row, under a blank row.
  [[...drawing('   OOOXX '), 'BobWon The Game.'], 'X 1 · Draws 1 · O 2'],
  [[...drawing('XXXOO    '), 'Bob'], 'X 1 · Draws 1 · O 2'],
  [[...drawing('XXXOO    '), "Won The Game.'s Turn."], 'X 1 · Draws 1 · O 2'],
  [[...drawing('XX OO    '), 'AnnWon The Game.'], 'X 1 · Draws 1 · O 2'],
  [['Won The Game.'], 'X 1 · Draws 1 · O 2'],
];

test('each game\'s end counts in the score, which is shown and told before the wait for Enter', async () => {
  const page = begun();
  for (const [lines, score] of ENDS) {
    const game = page.games.current;
    game.screen.write(new TextEncoder().encode(`${lines.join('\n')}\n`));
    game.end.resolve(0);
    await settled();
    assert.deepEqual([page.scores.at(-1), page.told.slice(-2)], [score, [score, TEXTS.again]], lines.at(-1));
    type(page, '\n');
    await settled();
  }
  assert.equal(page.scores.length, ENDS.length);
});

// A position prompt's screen, as the terminal shows it: a board with an X
// in its top left cell, the turn line and the prompt.
const AT_MOVE = [...drawing('X        '), "Ann's Turn.", TEXTS.prompt];

test('during a game, a tap on a free cell at a position prompt is typed; one elsewhere, or with no read, is not',
  async () => {
    const page = begun();
    const { screen: shown } = page.games.current;
    shown.write(new TextEncoder().encode(AT_MOVE.join('\n')));
    const tap = (line, column) => page.play.tapped({ lines: AT_MOVE, line, column });
    tap(1, 10);
    const read = shown.read(10);
    await settled();
    tap(1, 6);
    assert.equal(sent(shown.input), '');
    tap(5, 10);
    assert.equal(Buffer.from(await read).toString(), '5\n');
    tap(5, 3);
    assert.equal(sent(shown.input), '');
  });

test('during a game, Ctrl-D, the keys and the screen\'s new sizes go to its line input and its terminal', async () => {
  const page = begun();
  const { input } = page.games.current.screen;
  type(page, 'Ann');
  page.play.endOfInput();
  assert.equal(sent(input), 'Ann');
  page.play.resized({ columns: 50, rows: 20 });
  assert.deepEqual(page.play.terminal.resized, [{ columns: 50, rows: 20 }]);
});

// The errors that stop a game, and the line that tells a player why.
const FAILURES = [
  [new StartFailure('its WebAssembly could not be loaded (404)'),
    'The game could not start: its WebAssembly could not be loaded (404). Reload to try again.'],
  [new WebAssembly.CompileError('bad'), 'The game could not start: its WebAssembly could not be compiled. Reload to try again.'],
  [new Error('planted'), 'The game stopped with an error: planted. Reload to try again.'],
  ['thrown', 'The game stopped with an error: thrown. Reload to try again.'],
  [undefined, 'The game stopped with an error: undefined. Reload to try again.'],
];

test('a game that cannot start or stops with an error ends the play with a line of its own that says why',
  async () => {
    for (const [error, line] of FAILURES) {
      assert.equal(failureLine(error), line);
    }
    // The game's output drawn by its worker's terminal, which then draws
    // the line; or none drawn, and the line after the lines painted.
    for (const [written, draws, shown] of [['Select:', true, ['Select:']], ['Select:\n', true, ['Select:']],
      ['', false, ['Painted']]]) {
      const page = begun(['Painted'], draws);
      page.games.current.screen.write(new TextEncoder().encode(written));
      const { error } = console;
      console.error = () => {};
      try {
        page.games.current.end.reject(new Error('planted'));
        await page.played;
      } finally {
        console.error = error;
      }
      assert.deepEqual(await page.view.lines(), [...shown, FAILURES[2][1]], JSON.stringify(written));
      assert.deepEqual([page.told.at(-1), page.games.made.length], [FAILURES[2][1], 1]);
    }
  });
