#!/usr/bin/env bash
# Checks of the one-file page: its size, and the browser test played on it
# in Chromium, Firefox and WebKit, opened from disk with every other request
# refused; and of the site's zip: its files, their size, and the same test
# on the unpacked site served on 127.0.0.1, with the site installable and
# playing offline.
# Usage: web.sh size | browser chrome|firefox|webkit | site-contents | site-size
#        | site-browser chrome|firefox|webkit | site-offline
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
page="$DIST/$RELEASE_WEB_PAGE"

# The page is at most 1 MiB, so that it opens at once on a slow line.
check_size() {
  local size
  size=$(stat -c %s "$page")
  if [ "$size" -gt 1048576 ]; then
    fail "$page is $size bytes, more than 1 MiB (1048576 bytes)"
  fi
  echo "$page: $size bytes, at most 1048576"
}

check_browser() {
  need node
  node "$SOURCE_DIR/tests/browser_test.js" "$1" "$page" "$SCRATCH/screenshot-$1.png" ||
    fail "the page does not play as it should in $1; the test's report is above"
}

# The files that the site's zip must hold, in its order.
site_files=(index.html tictactoe.wasm manifest.webmanifest icon-192.png icon-512.png icon-maskable-512.png
  apple-touch-icon.png service-worker.js)

check_site_contents() {
  local listed
  need unzip
  listed=$(unzip -Z1 "$DIST/$RELEASE_WEB_SITE" | tr '\n' ' ')
  if [ "$listed" != "${site_files[*]} " ]; then
    fail "$RELEASE_WEB_SITE holds other files than the site's" "$listed"
  fi
  echo "$RELEASE_WEB_SITE: $listed"
}

# The site's files, each compressed with gzip as a host sends them, come to
# at most 260 KiB, so that a phone on a slow line gets the game at once.
check_site_size() {
  local site total=0 file size
  site=$(unpacked "$RELEASE_WEB_SITE")
  for file in "${site_files[@]}"; do
    size=$(gzip -9c "$site/$file" | wc -c)
    echo "$file: $size bytes compressed"
    total=$((total + size))
  done
  if [ "$total" -gt 266240 ]; then
    fail "the site's files come to $total bytes compressed, more than 260 KiB (266240 bytes)"
  fi
  echo "the site: $total bytes compressed, at most 266240"
}

check_site_browser() {
  need node
  node "$SOURCE_DIR/tests/browser_test.js" "$1" "$(unpacked "$RELEASE_WEB_SITE")" \
    "$SCRATCH/screenshot-site-$1.png" || fail "the site does not play as it should in $1; the test's report is above"
}

check_site_offline() {
  need node /usr/bin/chromium
  node "$SOURCE_DIR/tests/site_test.js" "$(unpacked "$RELEASE_WEB_SITE")" ||
    fail "the site is not installable or does not play offline; the test's report is above"
}

run_check "$@"
