#!/usr/bin/env bash
# Checks of the RPM package.
# Usage: rpm.sh contents | rpmlint | signature | install | play | desktop | manual | erase
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
rpm_file="$DIST/$RELEASE_RPM_X86_64"
# A scratch root with a database of its own: no package of this machine's
# is touched.
root="$SCRATCH/rpm-root"

# Shows the package's header, files and requirements, and fails unless it
# carries the licence where the RPM distributions keep licences and a
# README for players.
check_contents() {
  need rpmbuild cpio
  local listing
  listing=$(rpm -qpil "$rpm_file")
  if ! grep -qx "/usr/share/licenses/$name/LICENSE" <<< "$listing"; then
    fail "the package has no /usr/share/licenses/$name/LICENSE" "$listing"
  fi
  mkdir -p "$SCRATCH/rpm-unpacked"
  rpm2cpio "$rpm_file" | (cd "$SCRATCH/rpm-unpacked" && cpio -idu --quiet "./usr/share/doc/$name/README")
  players_text "$SCRATCH/rpm-unpacked/usr/share/doc/$name/README"
  echo "$listing"
  rpm -qp --requires "$rpm_file"
}

# Fails unless rpmlint, with the project's configuration, reports no error
# and no warning. Its exit status tells errors only, so its summary decides.
check_rpmlint() {
  need rpmlint
  local lint
  if ! lint=$(as_nobody rpmlint -c "$(readable_copy rpmlint.toml)" "$(readable_copy "$rpm_file")" 2>&1) ||
    ! grep -q ' 0 errors, 0 warnings' <<< "$lint"; then
    fail "rpmlint reports errors or warnings, or did not run" "$lint"
  fi
  echo "$lint"
}

# The package's digests match its contents.
check_signature() {
  need rpmbuild
  rpm -K "$rpm_file" || fail "the package's digests do not match"
}

# Installs the package into the scratch root and keeps the list of its
# files. The root has no C library package of its own, hence --nodeps.
check_install() {
  need rpmbuild
  local out
  rm -rf "$root"
  rpm --root "$root" --initdb
  if ! out=$(rpm --root "$root" -i --nodeps "$rpm_file" 2>&1); then
    fail "rpm could not install $rpm_file" "$out"
  fi
  rpm --root "$root" -ql "$name" | sed "s|^|$root|" | tee "$SCRATCH/rpm-files"
}

check_play() {
  play_one_game "$root/usr/bin/$name"
}

check_desktop() {
  desktop_files "$root" /usr
}

check_manual() {
  manual_page_clean "$root/usr/share/man/man6/$name.6.gz"
}

# Erases the package and fails if any of its files is left; run alone, with
# nothing installed, it has nothing to erase.
check_erase() {
  if ! rpm --root "$root" -q "$name" > /dev/null 2>&1; then
    echo "$name is not installed in $root: nothing to erase"
    return
  fi
  rpm --root "$root" -e "$name" || fail "rpm could not erase $name"
  nothing_left "$SCRATCH/rpm-files"
}

run_check "$@"
