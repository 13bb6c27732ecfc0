// A failure that keeps the game from starting, in the words that tell a
// player why.
export class StartFailure extends Error {}
