#!/usr/bin/env bash
# Checks of what the release adds to the page and the site, whose bytes the
# web workflow's browser tests played before they were copied: the page's
# size, and that the copy plays a game in Chromium, opened from disk; the
# site's zip, its files and their size, and that the unpacked copy plays,
# served on 127.0.0.1. (dist.sums checks every file's sum.)
# Usage: web.sh size | play | site-contents | site-size | site-play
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

# Plays one two-player game to its end in the page or the site $1, in
# Chromium: the browser test's first case alone.
play_in_chromium() {
  local report
  need node /usr/bin/chromium
  if ! report=$(node --test-name-pattern='^a two-player game to a win' "$SOURCE_DIR/tests/browser/browser_test.mjs" \
    chrome "$1" "$SCRATCH/screenshot-$2.png" 2>&1) || ! grep -qx '# pass 1' <<< "$report"; then
    fail "$1 does not play a game as it should in Chromium" "$report"
  fi
  echo "$1 plays a game to its end in Chromium"
}

check_play() {
  play_in_chromium "$page" page
}

# The files that the site's zip must hold, in its order, as the build
# lists them: NAME.[hash].EXT stands for a file named by its contents.
read -ra site_files <<< "$RELEASE_SITE_FILES"

# Prints the names of the files of the site's zip, one a line.
zipped() {
  unzip -Z1 "$DIST/$RELEASE_WEB_SITE"
}

check_site_contents() {
  local listed pattern
  need unzip
  listed=$(zipped)
  pattern=$(printf '%s\n' "${site_files[@]}" | sed 's/\./\\./g; s/\\\.\[hash\]\\\./\\.[0-9a-f]{8}\\./')
  if [ "$(wc -l <<< "$listed")" -ne "${#site_files[@]}" ] ||
    ! paste -d ' ' <(echo "$pattern") <(echo "$listed") | while read -r expected name; do
      grep -qxE "$expected" <<< "$name" || exit 1
    done; then
    fail "$RELEASE_WEB_SITE holds other files than the site's (${site_files[*]})" "$listed"
  fi
  echo "$RELEASE_WEB_SITE: $(tr '\n' ' ' <<< "$listed")"
}

# The site's files, each compressed with gzip as a host sends them, come to
# at most 260 KiB, so that a phone on a slow line gets the game at once.
check_site_size() {
  local site total=0 file size
  site=$(unpacked "$RELEASE_WEB_SITE")
  for file in $(zipped); do
    size=$(gzip -9c "$site/$file" | wc -c)
    echo "$file: $size bytes compressed"
    total=$((total + size))
  done
  if [ "$total" -gt 266240 ]; then
    fail "the site's files come to $total bytes compressed, more than 260 KiB (266240 bytes)"
  fi
  echo "the site: $total bytes compressed, at most 266240"
}

check_site_play() {
  play_in_chromium "$(unpacked "$RELEASE_WEB_SITE")" site
}

run_check "$@"
