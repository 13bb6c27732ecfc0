// Polling until a deadline, as the browser tests, the site test, the bench
// and the WebDriver tab wait for what they expect.
// The longest a test waits for the screen to show what it expects.
export const WAIT_MS = 10000;

// Resolves to what read() resolves to once done() is true of it, or the
// time given (milliseconds) is up; reads again every interval.
export async function poll(read, done, { milliseconds = WAIT_MS, interval = 50 } = {}) {
  const deadline = Date.now() + milliseconds;
  let value = await read();
  while (!done(value) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, interval));
    value = await read();
  }
  return value;
}
