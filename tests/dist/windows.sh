#!/usr/bin/env bash
# Checks of the Windows zip and MSI, run under Wine in the prefix that the
# fixture dist.wine.start made.
# Usage: windows.sh zip-contents | zip-imports | zip-icon | zip-play | zip-readme
#        windows.sh msi-tables | msi-install | msi-play | msi-start-menu |
#                   msi-uninstall-entry | msi-uninstall
# shellcheck source=tests/dist/common.sh
source "$(dirname "$0")/common.sh"
zip_folder() {
  echo "$(unpacked "$RELEASE_WINDOWS_ZIP")/${RELEASE_WINDOWS_ZIP%.zip}"
}
msi="$DIST/$RELEASE_WINDOWS_MSI"
installed="${WINEPREFIX:-}/drive_c/Program Files/$name"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
# The computer's levels, each with a Start-menu entry of its own.
levels=(easy medium impossible)
# The sizes of the game's icon on Windows, in pixels.
icon_sizes="16 32 48 256"

# Fails unless the icon file $1 holds the game's icon at each of its sizes.
windows_icon() {
  need icotool
  local listing sizes
  listing=$(icotool -l "$1" 2>&1) || fail "$1 is no icon" "$listing"
  sizes=$(sed -n 's/.*--width=\([0-9]*\).*/\1/p' <<< "$listing" | tr '\n' ' ')
  [ "$sizes" = "$icon_sizes " ] || fail "$1 is not the game's icon at $icon_sizes pixels" "$listing"
  echo "$1: the game's icon, $icon_sizes pixels"
}

# Fails unless the Windows executable $1 carries the game's icon in its
# resources, which Explorer shows.
carries_icon() {
  need icotool
  local carried
  carried=$(mktemp "$SCRATCH/carried.XXXXXX.ico")
  wrestool -x --type=14 "$1" > "$carried" || fail "$1 carries no icon"
  windows_icon "$carried"
  rm -f "$carried"
}

# Fails when the Windows executable $1 imports a function that starts a
# process, and names each one; the console is cleared without a command
# interpreter. The exec and spawn families are _exec/_spawn, then l or v,
# then p and e at will, each also with a w after the underscore.
no_process_starters() {
  need x86_64-w64-mingw32-g++-posix
  local starters
  starters=$(x86_64-w64-mingw32-objdump -p "$1" | awk '
    /DLL Name:/ { dll = $3 }
    dll != "" && NF == 3 && $1 ~ /^[0-9a-f]+$/ && $2 ~ /^[0-9]+$/ { print dll ": " $3 }' |
    grep -E ': (system|_wsystem|_w?(spawn|exec)[lv]p?e?|CreateProcess.*|ShellExecute.*|WinExec)$' ||
    true)
  if [ -n "$starters" ]; then
    fail "$1 imports functions that start a process" "$starters"
  fi
  echo "$1 imports no function that starts a process"
}

# Fails unless the README.txt at $1 is a text for players with CR LF line
# ends.
players_readme() {
  if grep -qv $'\r$' "$1"; then
    fail "$1 must have CR LF line ends"
  fi
  players_text "$1"
}

check_zip_contents() {
  need unzip
  unzip -lv "$DIST/$RELEASE_WINDOWS_ZIP"
}

check_zip_imports() {
  no_process_starters "$(zip_folder)/$name.exe"
}

check_zip_icon() {
  carries_icon "$(zip_folder)/$name.exe"
}

check_zip_play() {
  play_one_game "$wine" "$(zip_folder)/$name.exe"
}

check_zip_readme() {
  players_readme "$(zip_folder)/README.txt"
}

# Prints the MSI's table $1, its rows' line ends Unix ones.
msi_table() {
  msiinfo export "$msi" "$1" | tr -d '\r'
}

# Shows the tables that make the Start-menu entries and install the files,
# and fails unless the Shortcut table has a row for each level, in the
# game's folder of the Start menu, with the game's icon, which the Icon
# table holds.
check_msi_tables() {
  need msiinfo
  local table rows level row
  for table in Shortcut Directory File Property; do
    rows=$(msiinfo export "$msi" "$table") || fail "the MSI has no $table table"
    echo "$rows"
  done
  msi_table Directory | grep -qx "GameMenu	ProgramMenuFolder	$name" ||
    fail "the MSI has no folder $name in the Start menu"
  for level in "${levels[@]}"; do
    row=$(msi_table Shortcut | awk -F '\t' -v entry="$name ($level)" '$3 == entry')
    if [ "$(cut -f 2,5,6,9,12 <<< "$row")" != \
      "GameMenu	[INSTALLDIR]$name.exe	--play-on --computer $level	$name.ico	INSTALLDIR" ]; then
      fail "the MSI's Shortcut table has no entry $name ($level) that starts the game at that level" "$row"
    fi
  done
  msiinfo extract "$msi" "Icon.$name.ico" > "$SCRATCH/msi-icon.ico" || fail "the MSI's Icon table has no $name.ico"
  windows_icon "$SCRATCH/msi-icon.ico"
}

# Runs msiexec on the MSI with the action $1 (/i installs, /x uninstalls)
# and no window, the MSI named by its path under Wine.
msiexec_quietly() {
  local msi_path
  msi_path=$("$wine" winepath -w "$msi" | tr -d '\r')
  "$wine" msiexec "$1" "$msi_path" /qn
}

# Installs the MSI quietly, per machine, as a user's double-click would.
check_msi_install() {
  need "$wine_loader"
  msiexec_quietly /i || fail "msiexec could not install $msi"
  [ -f "$installed/$name.exe" ] || fail "the MSI installed no $installed/$name.exe"
  ls -l "$installed"
}

check_msi_play() {
  play_one_game "$wine" "$installed/$name.exe"
  no_process_starters "$installed/$name.exe"
  carries_icon "$installed/$name.exe"
  players_readme "$installed/README.txt"
}

# Prints the paths of the Start-menu entries that the MSI made, if any.
start_menu_entries() {
  find "$WINEPREFIX/drive_c" -path "*/Start Menu/*" -name "$name*.lnk"
}

# Prints the part named $2 of the shortcut $1, as shortcut.py reads it.
shortcut_part() {
  python3 "$SOURCE_DIR/tests/dist/shortcut.py" "$1" | sed -n "s/^$2: //p"
}

# Each level's entry in the game's folder of the Start menu starts the
# installed game itself, in its folder, with the game's icon, playing games
# in a row; run as the entry runs it, it plays them at that level
# (levels.py).
check_msi_start_menu() {
  need python3
  local level shortcut arguments folder target
  for level in "${levels[@]}"; do
    shortcut=$(start_menu_entries | grep -F "/Programs/$name/$name ($level).lnk") ||
      fail "the MSI made no Start-menu entry $name/$name ($level)" "$(start_menu_entries)"
    python3 "$SOURCE_DIR/tests/dist/shortcut.py" "$shortcut"
    arguments=$(shortcut_part "$shortcut" arguments)
    target=$("$wine" winepath -u "$(shortcut_part "$shortcut" target)" | tr -d '\r')
    if [ "$(realpath "$target")" != "$(realpath "$installed/$name.exe")" ] ||
      [ "$arguments" != "--play-on --computer $level" ]; then
      fail "$shortcut does not start the installed game playing games in a row at $level"
    fi
    windows_icon "$("$wine" winepath -u "$(shortcut_part "$shortcut" icon)" | tr -d '\r')"
    folder=$("$wine" winepath -u "$(shortcut_part "$shortcut" 'working folder')" | tr -d '\r')
    read -ra arguments <<< "$arguments"
    (cd "$folder" && python3 "$SOURCE_DIR/tests/dist/levels.py" command "$level" -- "$wine" "$target" "${arguments[@]}") ||
      fail "the entry $name ($level) does not play at its level"
  done
}

check_msi_uninstall_entry() {
  local entry
  entry=$("$wine" reg query "$uninstall_key" /s | tr -d '\r')
  if ! grep -qE "DisplayName +REG_SZ +$name\$" <<< "$entry" ||
    ! grep -qE "DisplayVersion +REG_SZ +${version//./\\.}\$" <<< "$entry"; then
    fail "the uninstall entry lacks DisplayName $name or DisplayVersion $version" "$entry"
  fi
  grep -E 'Display|Publisher' <<< "$entry"
}

# Uninstalls the MSI and fails if its folder, its Start-menu entries or
# their folder, its uninstall entry or its registry key is left.
check_msi_uninstall() {
  msiexec_quietly /x || fail "msiexec could not uninstall $msi"
  if [ -e "$installed" ] || [ -n "$(start_menu_entries)" ] ||
    [ -n "$(find "$WINEPREFIX/drive_c" -path "*/Start Menu/Programs/$name")" ] ||
    "$wine" reg query "$uninstall_key" /s | grep -qi "$name" ||
    "$wine" reg query "HKLM\\Software\\$name" > /dev/null 2>&1; then
    fail "uninstalling the MSI left its folder, its Start-menu entries, its uninstall entry or its registry key"
  fi
  echo "uninstalled: no folder, no Start-menu entry, no uninstall entry, no registry key left"
}

run_check "$@"
