#!/usr/bin/env bash
# Checks of the one-file page: its size, and the browser test played on it
# in Chromium and Firefox, opened from disk with every other request
# refused.
# Usage: web.sh size | browser chrome|firefox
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

run_check "$@"
