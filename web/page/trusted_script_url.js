// The addresses of the scripts that the page starts, its game's workers and
// its service worker, and that a game's worker starts, its terminal's, as
// the page's policy asks of them in a browser that keeps Trusted Types:
// each made by a policy of the page's or the worker's, which takes an
// address of their own origin or a blob: (which a browser starts only
// where it was made: a page from disk has an origin of its own that its
// blobs' addresses do not name), and refuses any other. Elsewhere an
// address stays as it is.

// Returns a function that makes a script's address, by the policy named
// name, into one that the browser starts.
export function scriptUrlPolicy(name) {
  const policy = globalThis.trustedTypes?.createPolicy(name, {
    createScriptURL: (url) => {
      const { protocol, origin } = new URL(url, globalThis.location.href);
      if (protocol !== 'blob:' && origin !== globalThis.location.origin) {
        throw new TypeError(`not a script of the page's own: ${url}`);
      }
      return url;
    },
  });
  return (url) => (policy === undefined ? url : policy.createScriptURL(url));
}
