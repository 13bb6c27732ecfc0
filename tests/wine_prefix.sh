#!/bin/sh
# Starts and stops the Wine prefix that WINEPREFIX names, in which the tests
# of the Windows build run their programs.
#
# Usage: wine_prefix.sh start WINESERVER WINE
#        wine_prefix.sh stop WINESERVER
#        wine_prefix.sh left
#
# Wine's services (winedevice.exe and the like) start with the first program
# of a prefix and keep the standard output and error that they inherit, so a
# game that started them would hold its pipes open after it ended. start
# ends whatever still runs in the prefix, brings up a persistent wineserver
# and boots the prefix with both outputs in a log, so that every game after
# it finds the services running. stop ends the server and every Wine process
# of the prefix with it.
#
# Wine keeps a server's socket in /run/user/UID/wine where that folder is
# there, and in /tmp/.wine-UID otherwise: one made while a prefix runs hides
# its server from the wineserver that stop runs, which then ends by their
# environment the prefix's processes that are left. left prints those
# processes, a line each, as ps shows them.
set -eu
log="$WINEPREFIX/start.log"
# Prints the process ids of the Wine processes that still run in the
# prefix: those whose environment names it as WINEPREFIX (a zombie has
# ended).
wine_left() {
  for pid in $(ps -e -o stat=,pid=,comm= | awk '$1 !~ /^Z/ && $3 ~ /^wine|\.exe$/ { print $2 }'); do
    if tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$pid"
    fi
  done
}

# Ends the wineserver $1 of the prefix, if one runs, and every Wine process
# with it; kills, naming them, any that the server did not end.
end_wine() {
  "$1" -k 2> /dev/null || true
  "$1" -w
  left=$(wine_left)
  if [ -n "$left" ]; then
    echo "ending the Wine processes that outlived the server of $WINEPREFIX:"
    # shellcheck disable=SC2086 # one id a word
    ps -o pid=,stat=,comm= -p "$(echo $left | tr ' ' ,)"
    # shellcheck disable=SC2086
    kill -KILL $left 2> /dev/null || true
    "$1" -w
  fi
}

case "$1" in
  start)
    mkdir -p "$WINEPREFIX"
    end_wine "$2"
    if ! { "$2" -p && "$3" wineboot --init; } > "$log" 2>&1; then
      cat "$log"
      exit 1
    fi
    ;;
  stop)
    end_wine "$2"
    ;;
  left)
    left=$(wine_left)
    if [ -n "$left" ]; then
      # shellcheck disable=SC2086 # one id a word
      ps -o stat=,pid=,comm= -p "$(echo $left | tr ' ' ,)"
    fi
    ;;
  *)
    echo "usage: $0 start WINESERVER WINE | stop WINESERVER | left" >&2
    exit 2
    ;;
esac
