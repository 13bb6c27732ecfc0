# shellcheck shell=bash
# What the checks of the released files share. Each check is a function
# check_NAME of a script of its group, run as "SCRIPT NAME [ARGUMENTS]" by
# CTest, with DIST the folder of the released files, SCRATCH a folder of
# the checks' own, SOURCE_DIR the project's sources and RELEASE_FILES the
# build's list of the released files' names. A check that fails says why on
# its first lines, then shows what it saw.
set -euo pipefail
: "${DIST:?}" "${SCRATCH:?}" "${SOURCE_DIR:?}" "${RELEASE_FILES:?}"
# The project's name and version, and the name of each released file:
# RELEASE_NAME, RELEASE_VERSION, RELEASE_SOURCE_TARBALL, RELEASE_DEB_AMD64
# and so on.
# shellcheck source=/dev/null
source "$RELEASE_FILES"
# The names that the checks build their paths from.
# shellcheck disable=SC2034
name=$RELEASE_NAME
# shellcheck disable=SC2034
version=$RELEASE_VERSION
# Wine's loader, which the Windows checks need, and the command that starts
# a program under it as the tests do.
# shellcheck disable=SC2034
wine_loader=/usr/lib/wine/wine64
# shellcheck disable=SC2034
wine=$SOURCE_DIR/tools/wine
# shellcheck disable=SC2034
wineserver=/usr/lib/wine/wineserver

# Fails with the reason $1 and what was seen, $2, on standard error, which
# reaches CTest from a command substitution too.
fail() {
  {
    echo "FAILED: $1"
    if [ -n "${2:-}" ]; then
      echo "$2"
    fi
  } >&2
  exit 1
}

# Fails, naming the Debian package, unless every tool named is here.
need() {
  local missing
  if ! missing=$("$SOURCE_DIR/tools/need" "$@"); then
    fail "a tool that this check runs is missing" "$missing"
  fi
}

# Fails unless this runs as root, which the check $1 needs.
need_root() {
  if [ "$(id -u)" -ne 0 ]; then
    fail "$1 needs root"
  fi
}

# Plays one two-player game that Ann wins with the command given; fails
# unless it ends with her win message.
play_one_game() {
  local out
  if ! out=$(printf '2\nAnn\nBob\n1\n4\n2\n5\n3\n' | "$@" | tr -d '\r') ||
    [ "$(tail -n 1 <<< "$out")" != "AnnWon The Game." ]; then
    fail "the game run by $* did not end as expected" "$out"
  fi
  echo "played: $*"
}

# Fails unless the program $1 names no library that it needs and no
# program interpreter.
static_program() {
  if readelf -d "$1" | grep -q '(NEEDED)' || readelf -l "$1" | grep -q 'INTERP'; then
    fail "$1 needs a shared library or a program interpreter" "$(readelf -d "$1"; readelf -l "$1")"
  fi
  file "$1"
}

# Plays one game with the 64-bit ARM program $1 under qemu, with the cross
# compiler's libraries.
play_on_arm64() {
  need qemu-aarch64
  play_one_game qemu-aarch64 -L /usr/aarch64-linux-gnu "$1"
}

# Plays one game with the 32-bit ARM program $1, which must be static,
# under qemu on the oldest processor that it serves, the Raspberry Pi 1's
# and Zero's (ARMv6), on the Pi 2's (ARMv7) and on qemu's newest, with no
# ARM libraries to be found.
play_on_every_arm32() {
  need qemu-arm
  local cpu
  static_program "$1"
  for cpu in arm1176 cortex-a7 max; do
    play_one_game env -u QEMU_LD_PREFIX qemu-arm -cpu "$cpu" "$1"
  done
}

# Fails if man warns of anything in the manual page $1.
manual_page_clean() {
  local warnings
  need man
  warnings=$(man --warnings -l "$1" 2>&1 > /dev/null)
  if [ -n "$warnings" ]; then
    fail "the manual page $1 has warnings" "$warnings"
  fi
  echo "$1: no warnings"
}

# Checks what puts the game in a desktop's menus, as installed under the
# prefix $2 in the root folder $1 (empty for this machine's own): the
# desktop entry and the AppStream metadata pass their validators with
# nothing to say, the metadata names this version's release, the icon is
# there at every size of packaging/icons, and the entry's Exec and each of
# its actions play at their levels (levels.py), the game run by
# the emulator $3 where one is given.
desktop_files() {
  need desktop-file-validate appstreamcli python3
  local root=$1 share="$1$2/share" runner=${3:-} entry metainfo said icon installed
  entry="$share/applications/$RELEASE_APP_ID.desktop"
  metainfo="$share/metainfo/$RELEASE_APP_ID.metainfo.xml"
  [ -f "$entry" ] || fail "no desktop entry at $entry"
  if ! said=$(desktop-file-validate "$entry" 2>&1) || [ -n "$said" ]; then
    fail "desktop-file-validate finds fault with $entry" "$said"
  fi
  said=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) ||
    fail "appstreamcli finds fault with $metainfo" "$said"
  grep -q "<release version=\"$version\" date=" "$metainfo" || fail "$metainfo names no release $version" "$(cat "$metainfo")"
  echo "$entry and $metainfo: valid"
  for icon in "$SOURCE_DIR"/packaging/icons/hicolor/*/apps/"$name".png; do
    installed="$share/icons/${icon#"$SOURCE_DIR"/packaging/icons/}"
    cmp -s "$icon" "$installed" || fail "the icon $installed is missing, or not the game's"
  done
  echo "the icons: $(cd "$share/icons/hicolor" && echo */apps/"$name".png)"
  python3 "$SOURCE_DIR/tests/dist/levels.py" entry --root "$root" --runner "$runner" "$entry" ||
    fail "a command of $entry does not play at its level"
}

# Fails unless the file $1 is a text for players: no build command, and
# no link to a file that a package lacks (the guides, the screenshot).
players_text() {
  if grep -qiE '\b(cmake|apt-get|ninja|git|make)\b|\.md\b|\.png\b|\]\(' "$1"; then
    fail "$1 must hold no build command and no link to another file" "$(cat "$1")"
  fi
  echo "$1: a text for players"
}

# Fails if any file or link of those listed in the file $1 is left.
nothing_left() {
  local path
  while read -r path; do
    if [ -f "$path" ] || [ -L "$path" ]; then
      fail "$path is left behind after the package was removed"
    fi
  done < "$1"
  echo "nothing of the package is left"
}

# Runs a command as the user nobody, from / since the checkout may be a
# folder that this user cannot enter.
as_nobody() {
  (cd / && runuser -u nobody -- "$@")
}

# Prints the path of the copy of file $1 that the user nobody can read,
# which the fixture "dist.nobody.setup" made.
readable_copy() {
  local copy
  copy="$(cat "$SCRATCH/nobody-folder")/${1##*/}"
  [ -r "$copy" ] || fail "no copy of $1 for the user nobody: the fixture dist.nobody.setup did not run"
  echo "$copy"
}

# Prints the folder that the fixture "dist.unpack" unpacked the file $1 of
# DIST into.
unpacked() {
  local folder="$SCRATCH/unpacked/$1"
  [ -d "$folder" ] || fail "$1 is not unpacked: the fixture dist.unpack did not run"
  echo "$folder"
}

# Fails when a process of Wine is left running in the prefix $1, one whose
# environment names it as WINEPREFIX: each check runs Wine in a prefix of
# its own, so those of other checks may run beside it. A zombie has ended.
no_wine_left() {
  local left
  [ -d "$1" ] || fail "no Wine prefix at $1"
  left=$(WINEPREFIX=$1 sh "$SOURCE_DIR/tests/wine_prefix.sh" left)
  if [ -n "$left" ]; then
    fail "Wine processes are left running in $1" "$left"
  fi
  echo "no Wine process left in $1"
}

# Runs the check named $1 with the arguments after it.
run_check() {
  local check="check_${1//-/_}"
  shift
  if ! declare -F "$check" > /dev/null; then
    echo "no such check: $check" >&2
    exit 2
  fi
  "$check" "$@"
}
