#!/usr/bin/env bash
# Checks that the tests of a build catch a fault: the game built from the
# source tarball with a fault planted must fail them.
# Usage: planted.sh planted PRESET FILE SED-SCRIPT TEST
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"

# Builds the game with the preset $1 from the source tarball with the sed
# script $3 applied to the file $2, and fails unless the tests that play
# the built game then fail, the test $4 among them.
check_planted() {
  local preset="$1" file="$2" fault="$3" expected="$4" copy built log left targets pattern configure=()
  case "$preset" in
    windows)
      need x86_64-w64-mingw32-g++-posix "$wine_loader"
      targets=(tictactoe) pattern='^(transcript|terminal)\.'
      ;;
    web)
      # The transcripts, and the test expected to fail: the browser test in
      # Chromium sees the screen as a person does (in the other browsers it
      # plays the same page); the terminal tests under node would each wait
      # out a limit made for an emulator.
      # Of the browser test, the first case alone: with the fault, each case
      # waits out its limit for a screen that never comes.
      need em++ /usr/bin/chromium
      targets=(tictactoe web_page) pattern="^(transcript\\.|${expected//./\\.}\$)"
      configure=(-DTICTACTOE_BROWSER_CASES='^a two-player game to a win')
      ;;
  esac
  copy="$SCRATCH/planted-$preset-${expected##*.}"
  rm -rf "$copy"
  mkdir -p "$copy"
  tar -xzf "$DIST/$RELEASE_SOURCE_TARBALL" -C "$copy" --strip-components=1
  # The page's npm packages as the checkout has them.
  ln -s "$SOURCE_DIR/node_modules" "$copy/node_modules"
  sed -i "$fault" "$copy/$file"
  if cmp -s "$SOURCE_DIR/$file" "$copy/$file"; then
    fail "the planted fault '$fault' changed nothing in $file"
  fi
  # The build gives way to the checks beside it that play in a browser
  # or under Wine, whose waits for the screen have limits.
  if ! built=$(cd "$copy" && nice cmake --preset "$preset" "${configure[@]}" 2>&1 &&
    nice cmake --build --preset "$preset" --target "${targets[@]}" 2>&1); then
    fail "the $preset build with the fault '$fault' in $file failed" "$(tail -n 30 <<< "$built")"
  fi
  if log=$(cd "$copy" && ctest --preset "$preset" -R "$pattern" 2>&1); then
    fail "the $preset tests pass on a game with the fault '$fault' in $file" "$log"
  fi
  if ! grep -qE "^[[:space:]]+[0-9]+ - $expected \(Failed\)" <<< "$log"; then
    fail "$expected did not fail on a game with the fault '$fault' in $file" "$log"
  fi
  if [ "$preset" = windows ] && ! left=$(no_wine_left "$copy/build/windows/tests/wineprefix" 2>&1); then
    fail "the $preset tests left Wine running: $left" "$log"
  fi
  echo "with '$fault' in $file: $(grep -E '^[0-9]+% tests passed' <<< "$log"); $expected failed"
  grep -E '^[[:space:]]+[0-9]+ - .* \(Failed\)' <<< "$log"
}

run_check "$@"
