// The messages between the page and a game's worker. Each names its kind,
// and has the fields that its kind's table gives it, as message() makes
// it; a message of a kind that the table lacks, or without a field of its
// kind, is a fault of the sender's, and message() throws.

// What the page sends the game's worker.
export const TO_GAME = Object.freeze({
  // Where the game's WebAssembly is, for the first game's worker: source,
  // { gzip }, its bytes compressed with gzip in base64, or { file }, its
  // whole address. The worker compiles it as it arrives, sends the page the
  // module, and starts the game as start does.
  compile: ['source'],
  // The game's WebAssembly, compiled (a WebAssembly.Module): the worker
  // makes an instance of it, with its runtime started.
  start: ['module'],
  // The computer's level chosen on the page, easy, medium or impossible:
  // the game takes the last one sent when a game against the computer
  // starts, and keeps it to its end.
  level: ['level'],
  // Runs main as soon as the instance has started.
  main: [],
  // The answer to the game's last read: bytes, or null at the end of input.
  input: ['bytes'],
  // Where the script of the worker's terminal is (emulated_screen.js,
  // bundled apart from the worker's own script, which starts the game
  // without it): script, its address, and text, a Blob of its text where
  // the address is a blob: of the page's, or null. The worker runs it when
  // it is first given the screen's size.
  terminal: ['script', 'text'],
  // The size of the page's screen, in columns and rows: the worker's
  // terminal takes it, and tells the page every row (drawn).
  screen: ['columns', 'rows'],
  // Text for the worker's terminal to show: the game's output and the
  // typed line, as the page lays them out.
  draw: ['text'],
});

// What the game's worker sends the page.
export const FROM_GAME = Object.freeze({
  // The module that the worker compiled, for the page's later games.
  compiled: ['module'],
  // Bytes that the game wrote, to show.
  output: ['bytes'],
  // The game reads at most size bytes, and waits for them.
  read: ['size'],
  // No instance could be made, for the reason given, in a player's words.
  startFailed: ['why'],
  // main returned this exit status.
  exit: ['status'],
  // main stopped with an error, whose message is given.
  error: ['why'],
  // What the worker's terminal shows after the page's last text drawn:
  // rows, [row, cells] for each row that changed, each cell [characters,
  // width]; and cursor, { row, column }.
  drawn: ['rows', 'cursor'],
});

// Returns the message of the kind given of table (TO_GAME or FROM_GAME),
// its fields taken from fields; throws where table has no such kind or
// fields lacks one of the kind's.
export function message(table, kind, fields = {}) {
  if (!Object.hasOwn(table, kind)) {
    throw new Error(`no message is of the kind ${kind}`);
  }
  for (const name of table[kind]) {
    if (!Object.hasOwn(fields, name)) {
      throw new Error(`a message ${kind} needs ${name}`);
    }
  }
  return Object.fromEntries([['kind', kind], ...table[kind].map((name) => [name, fields[name]])]);
}

// Calls the handler that handlers has for the kind of data, a message of
// table's, with its fields; leaves a message of no kind that table and
// handlers share alone. Returns what the handler returns.
export function dispatch(table, handlers, data) {
  const known = Object.hasOwn(table, data?.kind) && Object.hasOwn(handlers, data.kind);
  return known ? handlers[data.kind](data) : undefined;
}
