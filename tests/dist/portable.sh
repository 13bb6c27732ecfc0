#!/usr/bin/env bash
# Checks of the portable tarballs: the game in them is static and plays
# with nothing of a Linux but its kernel.
# Usage: portable.sh contents ARCH | static ARCH | manual ARCH | empty-root | qemu ARCH
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"

# Prints the name of the tarball for the architecture $1.
tarball() {
  local file="RELEASE_PORTABLE_${1^^}"
  echo "${!file}"
}

# Prints the folder that the tarball for the architecture $1 unpacked to.
prefix() {
  local file
  file=$(tarball "$1")
  echo "$(unpacked "$file")/${file%.tar.gz}"
}

# Lists the tarball and fails unless its README is a text for players.
check_contents() {
  tar -tvzf "$DIST/$(tarball "$1")"
  players_text "$(prefix "$1")/share/doc/$name/README"
}

check_static() {
  static_program "$(prefix "$1")/bin/$name"
}

check_manual() {
  manual_page_clean "$(prefix "$1")/share/man/man6/$name.6"
}

# The x86-64 game alone in an otherwise empty root: no C library, no loader.
check_empty_root() {
  need_root "chroot"
  local root="$SCRATCH/empty-root"
  rm -rf "$root"
  mkdir "$root"
  cp "$(prefix x86_64)/bin/$name" "$root/"
  play_one_game chroot "$root" "/$name"
}

# The game for the ARM processor $1 (aarch64 or armv6) under qemu with no
# ARM libraries to be found; the 32-bit one on every processor from ARMv6 up.
check_qemu() {
  local game
  game="$(prefix "$1")/bin/$name"
  if [ "$1" = armv6 ]; then
    play_on_every_arm32 "$game"
  else
    need qemu-aarch64
    play_one_game env -u QEMU_LD_PREFIX qemu-aarch64 "$game"
  fi
}

run_check "$@"
