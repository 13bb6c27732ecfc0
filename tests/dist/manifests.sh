#!/usr/bin/env bash
# Checks of the package managers' manifests of the release, and of the
# signature of its SHA256SUMS.
# Usage: manifests.sh winget | scoop | homebrew-syntax | homebrew-install |
#        planted | signing | signature
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
# The owners' published schemas, beside the project; CTest counts a check
# that exits with this status as skipped.
schemas="$SOURCE_DIR/../shared/schemas"
skipped=77
# The public key that the release's signature is checked with, once the
# maintainer has made the pair (doc/release.md).
public_key="$SOURCE_DIR/packaging/minisign.pub"
checker=$SOURCE_DIR/tests/dist/check_manifests.py

# Skips the check, saying why, unless the schemas are there.
need_schemas() {
  if [ ! -d "$schemas" ]; then
    echo "skipped: the package managers' schemas are not in $schemas (../shared/schemas)"
    exit "$skipped"
  fi
  need /usr/lib/python3/dist-packages/jsonschema/__init__.py /usr/lib/python3/dist-packages/yaml/__init__.py
}

# winget's three files, against their schemas and the release's sums.
check_winget() {
  need_schemas
  /usr/bin/python3 "$checker" winget "$DIST" "$schemas" "$RELEASE_FILES" "${1:-$DIST}"
}

# Scoop's manifest, against its schema and the release's sums.
check_scoop() {
  need_schemas
  /usr/bin/python3 "$checker" scoop "$DIST" "$schemas" "$RELEASE_FILES" "${1:-$DIST}"
}

check_homebrew_syntax() {
  need ruby
  ruby -c "${1:-$DIST/$RELEASE_HOMEBREW_FORMULA}"
}

# The formula's install and test steps, run by a stand-in for Homebrew:
# the source tarball built and installed into a scratch prefix, and the
# formula's test passed there.
check_homebrew_install() {
  need ruby cmake ninja g++
  local prefix="$SCRATCH/homebrew/prefix"
  rm -rf "$SCRATCH/homebrew"
  mkdir -p "$SCRATCH/homebrew"
  ruby "$SOURCE_DIR/tests/dist/homebrew_standin.rb" "${1:-$DIST/$RELEASE_HOMEBREW_FORMULA}" \
    "$DIST/$RELEASE_SOURCE_TARBALL" "$prefix"
}

# Fails unless the check $1 fails on a copy of the manifest $2 changed by
# the sed script $3, among copies of the others (in SCRATCH/planted).
fails_on() {
  local copy="$SCRATCH/planted/$2" target="$SCRATCH/planted"
  sed "$3" "$DIST/$2" > "$copy"
  if cmp -s "$copy" "$DIST/$2"; then
    fail "the planted change $3 changed nothing in $2"
  fi
  case "$1" in
    homebrew-*) target=$copy ;;
  esac
  if (run_check "$1" "$target") > "$SCRATCH/planted/out" 2>&1; then
    fail "the check $1 passed with $3 planted in $2" "$(cat "$SCRATCH/planted/out")"
  fi
  cp "$DIST/$2" "$copy"
  echo "$1 fails on $2 with $3: $(grep -m 1 -iE 'failed|error' "$SCRATCH/planted/out" || true)"
}

# Each check above fails on a manifest with a fault planted: a wrong sum,
# a required field missing, a formula whose test cannot pass.
check_planted() {
  need_schemas
  local installer="${RELEASE_WINGET_MANIFESTS#* }"
  installer="${installer%% *}"
  rm -rf "$SCRATCH/planted"
  mkdir -p "$SCRATCH/planted"
  for manifest in $RELEASE_WINGET_MANIFESTS "$RELEASE_SCOOP_MANIFEST"; do
    cp "$DIST/$manifest" "$SCRATCH/planted/"
  done
  # A sum's first digit made another: 1 in place of 0, 0 in place of the
  # rest.
  fails_on winget "$installer" 's/InstallerSha256: 0/InstallerSha256: 1/;t;s/InstallerSha256: ./InstallerSha256: 0/'
  fails_on winget "$installer" '/ManifestType:/d'
  fails_on scoop "$RELEASE_SCOOP_MANIFEST" 's/"hash": "0/"hash": "1/;t;s/"hash": "./"hash": "0/'
  fails_on scoop "$RELEASE_SCOOP_MANIFEST" '/"version":/d'
  fails_on homebrew-syntax "$RELEASE_HOMEBREW_FORMULA" 's/^  end$/  ned/'
  fails_on homebrew-install "$RELEASE_HOMEBREW_FORMULA" 's/Won The Game/Won the Game/'
}

# The release's signing, with a key pair made for this check alone: the
# signature of SHA256SUMS verifies, and neither a changed byte of it nor
# another key does.
check_signing() {
  need minisign
  local folder="$SCRATCH/signing"
  rm -rf "$folder"
  mkdir -p "$folder"
  for key in ours other; do
    minisign -G -W -p "$folder/$key.pub" -s "$folder/$key.key" > /dev/null
  done
  cp "$DIST/SHA256SUMS" "$folder/"
  "$SOURCE_DIR/tools/sign" "$folder/ours.key" "$folder/SHA256SUMS" > /dev/null
  minisign -V -p "$folder/ours.pub" -m "$folder/SHA256SUMS" || fail "the signature does not verify"
  if minisign -V -p "$folder/other.pub" -m "$folder/SHA256SUMS" > /dev/null 2>&1; then
    fail "another key verifies the signature"
  fi
  local first
  first=$(head -c 1 "$folder/SHA256SUMS")
  sed -i "1s/^./$([ "$first" = 0 ] && echo 1 || echo 0)/" "$folder/SHA256SUMS"
  if minisign -V -p "$folder/ours.pub" -m "$folder/SHA256SUMS" > /dev/null 2>&1; then
    fail "a changed SHA256SUMS verifies"
  fi
  echo "neither another key nor a changed byte of SHA256SUMS verifies"
}

# The release's own signature, where it has one, by the project's public
# key.
check_signature() {
  if [ ! -f "$DIST/SHA256SUMS.minisig" ]; then
    echo "skipped: the release is unsigned (tools/release was given no key)"
    exit "$skipped"
  fi
  need minisign
  [ -f "$public_key" ] || fail "the release is signed, but the project has no public key in $public_key"
  minisign -V -p "$public_key" -m "$DIST/SHA256SUMS" || fail "the release's signature does not verify"
}

run_check "$@"
