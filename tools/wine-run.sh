#!/bin/sh
# Runs a Windows test program in a test prefix made by wine-prefix.sh:
#   wine-run.sh DIR PROGRAM.exe [ARGS...]
# (DIR may be relative to the current folder.)
# The test components of the program's directory (our winspool.drv, compstui.dll and hhctrl.ocx) stand in
# for Wine's own; Japanese locale, no graphics, no debug channels. Programs run at the same time
# each have a prefix of their own (its registry, printers and temporary folder): the first one
# free, or the first one that comes free.
set -eu
DIR="$1"
shift
[ -f "$DIR/prefix.done" ] || { echo "no test prefix in $DIR: run tools/wine-prefix.sh $DIR" >&2; exit 1; }
# Absolute, as wine-prefix.sh made the prefix with it.
DIR=$(CDPATH= cd -- "$DIR" && pwd)
# The build tree's own home, cache and temporary folders, as wine-prefix.sh made the prefix with.
export HOME="$DIR/home" XDG_CACHE_HOME="$DIR/home/.cache" TMPDIR="$DIR/tmp"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winspool.drv,compstui,hhctrl.ocx=n,b"
export LOCPATH="$DIR/locale"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset DISPLAY WAYLAND_DISPLAY
# A prefix is taken by locking it, in one step with starting the program (a look first and a lock
# after would let two programs take the same one while another stands free). The lock is held by
# flock while the program runs, not by the program and what it starts. `busy` is flock's answer
# for a prefix in use, never the exit code of a test program.
# The program writes into a file, shown when it ends: a Wine process it starts that outlives it
# inherits the file, not CTest's pipe, which CTest would otherwise wait on until the time limit
# (seen: a test whose every case had passed, timed out with no process of its own left).
busy=75
out=$(mktemp)
trap 'rm -f "$out"' EXIT
while :; do
  for p in "$DIR"/prefix "$DIR"/prefix-*; do
    [ -f "$p.done" ] || continue
    rc=0
    WINEPREFIX="$p" flock -n -E "$busy" -o "$p.lock" wine "$@" >"$out" 2>&1 || rc=$?
    if [ "$rc" -ne "$busy" ]; then
      cat "$out"
      exit "$rc"
    fi
  done
  sleep 0.2
done
