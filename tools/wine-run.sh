#!/bin/sh
# Runs a Windows test program in the test prefix made by wine-prefix.sh:
#   wine-run.sh DIR PROGRAM.exe [ARGS...]
# The test components of the program's directory (our winspool.drv, compstui.dll and hhctrl.ocx) stand in
# for Wine's own; Japanese locale, no graphics, no debug channels.
set -eu
DIR="$1"
shift
export WINEPREFIX="$DIR/prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml=;winspool.drv,compstui,hhctrl.ocx=n,b"
export LOCPATH="$DIR/locale"
export LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8
unset DISPLAY WAYLAND_DISPLAY
[ -f "$DIR/prefix.done" ] || { echo "no test prefix in $DIR: run tools/wine-prefix.sh $DIR" >&2; exit 1; }
exec wine "$@"
