#!/usr/bin/env bash
# Checks of the Arch package, installed with pacman into a scratch root.
# Usage: arch.sh srcinfo | install | play | desktop | remove
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
root="$SCRATCH/arch-root"

# Runs pacman on the scratch root, with a configuration, cache, log and
# keyring of the checks' own.
pacman_in_root() {
  pacman --config "$SCRATCH/pacman.conf" --root "$root" --dbpath "$root/var/lib/pacman" \
    --cachedir "$SCRATCH/pacman-cache" --logfile "$SCRATCH/pacman.log" --gpgdir "$SCRATCH/pacman-gpg" \
    --noconfirm "$@"
}

# The recipe's data that the package was made from names the version.
check_srcinfo() {
  cat "$DIST/.SRCINFO"
  grep -qE "^[[:space:]]*pkgver = $version\$" "$DIST/.SRCINFO" || fail ".SRCINFO does not name version $version"
}

# Installs the package and keeps the list of its files. The root holds no
# Arch packages for the C and C++ libraries, hence -dd.
check_install() {
  need pacman
  rm -rf "$root"
  mkdir -p "$root/var/lib/pacman"
  printf '[options]\nArchitecture = auto\nSigLevel = Never\nLocalFileSigLevel = Never\n' > "$SCRATCH/pacman.conf"
  pacman_in_root -U -dd "$DIST/$RELEASE_ARCH_PACKAGE" || fail "pacman could not install the package"
  pacman_in_root -Qlq "$name" | sed '/\/$/d' | tee "$SCRATCH/arch-files"
}

check_play() {
  play_one_game "$root/usr/bin/$name"
}

check_desktop() {
  desktop_files "$root" /usr
}

# Removes the package and fails if any of its files is left; run alone, with
# nothing installed, it has nothing to remove.
check_remove() {
  if ! pacman --config /dev/null --root "$root" --dbpath "$root/var/lib/pacman" -Q "$name" > /dev/null 2>&1; then
    echo "$name is not installed in $root: nothing to remove"
    return
  fi
  pacman_in_root -R "$name" || fail "pacman could not remove $name"
  nothing_left "$SCRATCH/arch-files"
}

run_check "$@"
