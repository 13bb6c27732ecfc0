#!/usr/bin/env bash
# Checks of the source tarball, unpacked where there is no git: it builds,
# installs and passes the README's test command.
# Usage: source.sh build | install | desktop | distcheck
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
tree="$SCRATCH/source/${RELEASE_SOURCE_TARBALL%.tar.gz}"

# Unpacks the tarball and runs the README's play command's build in it.
check_build() {
  rm -rf "$SCRATCH/source"
  mkdir -p "$SCRATCH/source"
  tar -xzf "$DIST/$RELEASE_SOURCE_TARBALL" -C "$SCRATCH/source"
  [ ! -e "$tree/.git" ] || fail "the source tarball holds a .git"
  (cd "$tree" && cmake --workflow --preset play) || fail "the README's play workflow fails in the source tarball"
}

# Installs the build into a scratch prefix: the game plays from there, and
# its manual page has no warnings.
check_install() {
  local prefix="$SCRATCH/source/prefix"
  rm -rf "$prefix"
  cmake --install "$tree/build/release" --prefix "$prefix"
  play_one_game "$prefix/bin/$name"
  manual_page_clean "$prefix/share/man/man6/$name.6"
  echo "installed $(find "$prefix" -type f | sed "s|$prefix/||" | tr '\n' ' ')"
}

# Installs the build into a scratch prefix of its own, where the desktop
# entry names the game by its path there.
check_desktop() {
  local prefix="$SCRATCH/source/desktop-prefix"
  rm -rf "$prefix"
  cmake --install "$tree/build/release" --prefix "$prefix" > /dev/null
  desktop_files "" "$prefix"
}

check_distcheck() {
  (cd "$tree" && cmake --workflow --preset test) || fail "the README's test workflow fails in the source tarball"
}

run_check "$@"
