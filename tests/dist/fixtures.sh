#!/usr/bin/env bash
# The release checks' shared set-up and tear-down: the released files
# unpacked, copies that the user nobody can read, and a Wine prefix.
# Usage: fixtures.sh unpack | nobody-setup | nobody-cleanup | wine-start | wine-stop
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"

# Unpacks each package and archive into SCRATCH/unpacked/FILE, as its own
# tool unpacks it, without installing anything.
check_unpack() {
  need dpkg-shlibdeps rpmbuild cpio unzip
  local to="$SCRATCH/unpacked" file
  rm -rf "$to"
  mkdir -p "$to"
  for file in "$RELEASE_DEB_AMD64" "$RELEASE_DEB_ARM64" "$RELEASE_DEB_ARMHF"; do
    dpkg-deb -x "$DIST/$file" "$to/$file"
  done
  mkdir "$to/$RELEASE_RPM_X86_64"
  (cd "$to/$RELEASE_RPM_X86_64" && rpm2cpio "$DIST/$RELEASE_RPM_X86_64" | cpio -idm --quiet)
  for file in "$RELEASE_PORTABLE_X86_64" "$RELEASE_PORTABLE_AARCH64" "$RELEASE_PORTABLE_ARMV6"; do
    mkdir "$to/$file"
    tar -xzf "$DIST/$file" -C "$to/$file"
  done
  unzip -q "$DIST/$RELEASE_WINDOWS_ZIP" -d "$to/$RELEASE_WINDOWS_ZIP"
  unzip -q "$DIST/$RELEASE_WEB_SITE" -d "$to/$RELEASE_WEB_SITE"
  ls "$to"
}

# lintian and rpmlint run as the user nobody, as each adds a complaint of
# its own when run as root, on copies in a folder of /tmp that this user
# can read; its path goes to SCRATCH/nobody-folder.
check_nobody_setup() {
  need_root "running lintian and rpmlint as the user nobody"
  local folder
  folder=$(mktemp -d "${TMPDIR:-/tmp}/$name-release-checks.XXXXXX")
  chmod 755 "$folder"
  cp "$DIST/$RELEASE_DEB_AMD64" "$DIST/$RELEASE_DEB_ARM64" "$DIST/$RELEASE_DEB_ARMHF" "$DIST/$RELEASE_RPM_X86_64" \
    "$SOURCE_DIR/rpmlint.toml" "$folder/"
  chmod 644 "$folder"/*
  echo "$folder" > "$SCRATCH/nobody-folder"
  echo "copies for the user nobody in $folder"
}

check_nobody_cleanup() {
  if [ -f "$SCRATCH/nobody-folder" ]; then
    rm -rf "$(cat "$SCRATCH/nobody-folder")" "$SCRATCH/nobody-folder"
  fi
}

# A Wine prefix of the checks' own, WINEPREFIX, started as the Windows
# tests start theirs.
check_wine_start() {
  need "$wine_loader"
  sh "$SOURCE_DIR/tests/wine_prefix.sh" start "$wineserver" "$wine"
}

# Stops the prefix, and fails if anything of Wine is left running then.
check_wine_stop() {
  sh "$SOURCE_DIR/tests/wine_prefix.sh" stop "$wineserver"
  no_wine_left "$WINEPREFIX"
}

run_check "$@"
