#!/usr/bin/env bash
# Checks of the Windows zip and MSI, run under Wine in the prefix that the
# fixture dist.wine.start made.
# Usage: windows.sh zip-contents | zip-imports | zip-play | zip-readme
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

check_zip_play() {
  play_one_game "$wine" "$(zip_folder)/$name.exe"
}

check_zip_readme() {
  players_readme "$(zip_folder)/README.txt"
}

# Shows the tables that make the Start-menu entry and install the files,
# and fails unless the Shortcut table has the entry's row.
check_msi_tables() {
  need msiinfo
  local table rows
  for table in Shortcut File Property; do
    rows=$(msiinfo export "$msi" "$table") || fail "the MSI has no $table table"
    echo "$rows"
  done
  if ! msiinfo export "$msi" Shortcut | tail -n +4 | grep -q "	$name	"; then
    fail "the MSI's Shortcut table has no row for the Start-menu entry $name"
  fi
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
  players_readme "$installed/README.txt"
}

# Prints the path of the Start-menu entry that the MSI made, if any.
start_menu_entry() {
  find "$WINEPREFIX/drive_c" -name "$name.lnk"
}

check_msi_start_menu() {
  local shortcut
  shortcut=$(start_menu_entry)
  [ -n "$shortcut" ] || fail "the MSI made no Start-menu entry"
  echo "Start-menu entry: $shortcut"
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

# Uninstalls the MSI and fails if its folder, its Start-menu entry or its
# uninstall entry is left.
check_msi_uninstall() {
  msiexec_quietly /x || fail "msiexec could not uninstall $msi"
  if [ -e "$installed" ] || [ -n "$(start_menu_entry)" ] ||
    "$wine" reg query "$uninstall_key" /s | grep -qi "$name"; then
    fail "uninstalling the MSI left its folder, its Start-menu entry or its uninstall entry"
  fi
  echo "uninstalled: no folder, no Start-menu entry, no uninstall entry left"
}

run_check "$@"
