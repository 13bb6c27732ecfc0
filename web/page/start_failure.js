// The failures that stop the page's game, and the line that tells a player
// of one.

// A failure that keeps the game from starting, in the words that tell a
// player why. It is known by its name, as the page's two scripts each
// have this module.
export class StartFailure extends Error {
  constructor(message) {
    super(message);
    this.name = 'StartFailure';
  }
}

// Returns the line that tells a player what stopped the game, from the
// error that stopped it.
export function failureLine(error) {
  let why = `The game stopped with an error: ${error?.message ?? error}.`;
  if (error?.name === 'StartFailure') {
    why = `The game could not start: ${error.message}.`;
  } else if (error instanceof WebAssembly.CompileError) {
    why = 'The game could not start: its WebAssembly could not be compiled.';
  }
  return `${why} Reload to try again.`;
}
