#!/usr/bin/env bash
# Checks of the Debian packages for amd64, arm64 and armhf.
# Usage: deb.sh contents ARCH | lintian ARCH | install | play | manual | purge | qemu ARCH | desktop ARCH
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"

# Prints the path of the .deb for the architecture $1.
deb() {
  local file="RELEASE_DEB_${1^^}"
  echo "$DIST/${!file}"
}

# Shows the package's control data and files, and fails if one of them lies
# outside /usr, where a package of Debian's puts nothing of a game.
check_contents() {
  need dpkg-shlibdeps
  local listing outside
  dpkg-deb -I "$(deb "$1")"
  listing=$(dpkg-deb -c "$(deb "$1")")
  outside=$(awk '{ print $6 }' <<< "$listing" | grep -vE '^\./(usr/.*)?$' || true)
  if [ -n "$outside" ]; then
    fail "the package holds paths outside /usr" "$outside"
  fi
  echo "$listing"
}

# Fails unless lintian runs on the package and reports no error and no
# warning.
check_lintian() {
  need lintian
  local report
  if ! report=$(as_nobody lintian --pedantic -I --fail-on error,warning "$(readable_copy "$(deb "$1")")" 2>&1); then
    fail "lintian reports errors or warnings on $(deb "$1"), or did not run" "$report"
  fi
  echo "$report"
}

# Installs the amd64 package with apt-get, as a user would, and keeps the
# list of its files for the purge.
check_install() {
  need_root "installing the package with apt-get"
  local out
  if ! out=$(DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$(deb amd64)" 2>&1); then
    fail "apt-get could not install $(deb amd64)" "$out"
  fi
  dpkg -L "$name" | tee "$SCRATCH/deb-files"
}

check_play() {
  play_one_game "/usr/games/$name"
}

# The installed manual page is found by man and has no warnings.
check_manual() {
  local page
  page=$(man -w 6 "$name") || fail "man does not find the installed manual page"
  manual_page_clean "$page"
}

# Purges the package and fails if any of its files is left; run alone, with
# nothing installed, it has nothing to purge.
check_purge() {
  local out
  if [ "$(dpkg-query -W -f '${db:Status-Status}' "$name" 2> /dev/null)" != installed ]; then
    echo "$name is not installed: nothing to purge"
    return
  fi
  if ! out=$(DEBIAN_FRONTEND=noninteractive apt-get purge -y -q "$name" 2>&1); then
    fail "apt-get could not purge $name" "$out"
  fi
  nothing_left "$SCRATCH/deb-files"
}

# The desktop's menu entry, icon and metadata of the package for the
# architecture $1: the amd64 one as installed, the ARM ones unpacked, with
# their games played under qemu.
check_desktop() {
  case "$1" in
    amd64) desktop_files "" /usr ;;
    arm64) desktop_files "$(unpacked "$RELEASE_DEB_ARM64")" /usr "qemu-aarch64 -L /usr/aarch64-linux-gnu" ;;
    armhf) desktop_files "$(unpacked "$RELEASE_DEB_ARMHF")" /usr "env -u QEMU_LD_PREFIX qemu-arm" ;;
    *) fail "no .deb for the architecture $1" ;;
  esac
}

# The game for the ARM architecture $1 (arm64 or armhf), unpacked, played
# under qemu: the arm64 one with the cross libraries, the armhf one, static,
# on every processor from ARMv6 up.
check_qemu() {
  local file="RELEASE_DEB_${1^^}" game
  game="$(unpacked "${!file}")/usr/games/$name"
  if [ "$1" = armhf ]; then
    play_on_every_arm32 "$game"
  else
    play_on_arm64 "$game"
  fi
}

run_check "$@"
