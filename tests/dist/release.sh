#!/usr/bin/env bash
# Checks that span the whole release.
# Usage: release.sh sums | glibc-floor
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"

# SHA256SUMS names every file of the release, and every sum is right; the
# repositories' folder is signed on its own.
check_sums() {
  local out unnamed
  if ! out=$(cd "$DIST" && sha256sum -c SHA256SUMS 2>&1); then
    fail "a file of the release does not match its sum in SHA256SUMS" "$out"
  fi
  echo "$out"
  unnamed=$(cd "$DIST" && find . -path ./repo -prune -o -type f ! -name SHA256SUMS ! -name SHA256SUMS.minisig -print | sed 's|^\./||' | sort |
    comm -23 - <(sed 's/^[0-9a-f]*  //' SHA256SUMS | sort))
  if [ -n "$unnamed" ]; then
    fail "SHA256SUMS does not name every file of the release" "$unnamed"
  fi
}

# The packages' games that use the system's C library need no newer glibc
# than the README says; the armhf one is static (dist.deb.armhf.qemu).
check_glibc_floor() {
  local stated game needed
  stated=$(grep -oE 'glibc [0-9]+\.[0-9]+ or later' "$SOURCE_DIR/README.md" | head -n 1 | cut -d ' ' -f 2)
  for game in "$(unpacked "$RELEASE_DEB_AMD64")/usr/games/$name" \
    "$(unpacked "$RELEASE_DEB_ARM64")/usr/games/$name" "$(unpacked "$RELEASE_RPM_X86_64")/usr/bin/$name"; do
    needed=$(readelf -W -V "$game" | grep -oE 'GLIBC_[0-9]+\.[0-9]+' | cut -d _ -f 2 | sort -V | tail -n 1)
    echo "${game#"$SCRATCH"/unpacked/}: glibc $needed; the README says $stated or later"
    if [ -z "$stated" ] || [ "$(printf '%s\n' "$needed" "$stated" | sort -V | tail -n 1)" != "$stated" ]; then
      fail "the README must say which glibc the packages need: glibc $needed or later"
    fi
  done
}

run_check "$@"
