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
  for file in "${name}_${version}_amd64.deb" "${name}_${version}_arm64.deb"; do
    dpkg-deb -x "$DIST/$file" "$to/$file"
  done
  mkdir "$to/$name-$version-1.x86_64.rpm"
  (cd "$to/$name-$version-1.x86_64.rpm" && rpm2cpio "$DIST/$name-$version-1.x86_64.rpm" | cpio -idm --quiet)
  for file in "$name-$version-linux-x86_64.tar.gz" "$name-$version-linux-aarch64.tar.gz"; do
    mkdir "$to/$file"
    tar -xzf "$DIST/$file" -C "$to/$file"
  done
  unzip -q "$DIST/$name-$version-win64.zip" -d "$to/$name-$version-win64.zip"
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
  cp "$DIST/${name}_${version}_amd64.deb" "$DIST/${name}_${version}_arm64.deb" \
    "$DIST/$name-$version-1.x86_64.rpm" "$SOURCE_DIR/rpmlint.toml" "$folder/"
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
# tests start theirs: silent, and making no menu entries on this machine.
check_wine_start() {
  need "$wine_loader"
  sh "$SOURCE_DIR/tests/wine_prefix.sh" start "$wineserver" "$wine"
}

# Stops the prefix, and fails if anything of Wine is left running then.
check_wine_stop() {
  sh "$SOURCE_DIR/tests/wine_prefix.sh" stop "$wineserver"
  no_wine_left
}

run_check "$@"
