#!/bin/sh
# Makes the Wine prefix the user-interface tests run in, once per build tree, with copies of it
# for tests that run at the same time, and starts their wine servers for the test run.
#   wine-prefix.sh DIR         make DIR/prefix and DIR/locale (if not made yet) and the copies
#                              DIR/prefix-2 ... (one a core, at most four; TQ_WINE_PREFIXES=n sets
#                              how many prefixes in all), start the servers
#   wine-prefix.sh DIR stop    stop the prefixes' servers
# DIR may be relative to the current folder.
# wine-run.sh runs each test program in a prefix that no other test uses at that time.
# The prefix: Mono and Gecko off, the null graphics driver (no X server), no crash dialog (a
# crash exits with an error code), Wine's own fonts copied in, the Japanese dialog fonts replaced
# by the IPA fonts, the faces the driver's data names made from free fonts (wine-fonts.py), and a
# ja_JP.UTF-8 locale generated into DIR/locale.
set -eu
DIR="$1"
# Wine takes only an absolute prefix, and the prefix's links lead to the HOME it was made with: DIR
# is made absolute once, here, as wine-run.sh makes it.
if [ "${2:-}" = stop ]; then
  [ -d "$DIR" ] || exit 0
else
  mkdir -p -- "$DIR"
fi
DIR=$(CDPATH= cd -- "$DIR" && pwd)
# The home, cache and temporary folders are the build tree's own, not the user's: Wine links the
# prefix's Desktop and Documents to HOME, and its menu builder writes under it.
export HOME="$DIR/home" XDG_CACHE_HOME="$DIR/home/.cache" TMPDIR="$DIR/tmp"
export WINEPREFIX="$DIR/prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

# The prefixes made: the first and its copies.
prefixes() {
  echo "$DIR/prefix"
  n=2
  while [ -f "$DIR/prefix-$n.done" ]; do
    echo "$DIR/prefix-$n"
    n=$((n + 1))
  done
}

if [ "${2:-}" = stop ]; then
  for p in $(prefixes); do
    [ -d "$p" ] && WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true
  done
  exit 0
fi

mkdir -p "$DIR" "$HOME" "$TMPDIR"
# One maker at a time; a half-made prefix (no stamp) is made again.
exec 9>"$DIR/.lock"
flock 9

if [ ! -f "$DIR/locale/ja_JP.UTF-8/LC_CTYPE" ]; then
  mkdir -p "$DIR/locale"
  # localedef warns about the source's character set details and exits 1 on warnings alone.
  localedef -i ja_JP -f UTF-8 "$DIR/locale/ja_JP.UTF-8" >/dev/null 2>&1 || true
  [ -f "$DIR/locale/ja_JP.UTF-8/LC_CTYPE" ] || { echo "localedef could not make ja_JP.UTF-8" >&2; exit 1; }
fi
export LOCPATH="$DIR/locale"
export LANG=ja_JP.UTF-8

# The stamp holds the HOME the prefix was made for (its links lead there).
if [ ! -f "$DIR/prefix.done" ] || [ "$(cat "$DIR/prefix.done")" != "$HOME" ]; then
  rm -rf "$WINEPREFIX"
  wineboot --init >/dev/null 2>&1
  wineserver -w
  reg() { wine reg add "$@" /f >/dev/null 2>&1; }
  reg 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null
  reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
  for face in "MS UI Gothic" "MS Shell Dlg" "MS Shell Dlg 2"; do
    reg 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d IPAPGothic
  done
  wineserver -w
  fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  for d in /usr/share/wine/fonts /usr/lib/wine/fonts; do
    [ -d "$d" ] && cp -f "$d"/* "$fonts"/ 2>/dev/null || true
  done
  python3 "$(dirname "$0")/wine-fonts.py" "$fonts"
  # Made anew: its copies too.
  rm -rf "$DIR"/prefix-*
  echo "$HOME" >"$DIR/prefix.done"
fi

# What an earlier run left (a test program killed at its timeout) goes first: a copy is taken of a
# prefix whose server has saved its registry and stopped.
for p in $(prefixes); do
  WINEPREFIX="$p" wineserver -k >/dev/null 2>&1 || true
  WINEPREFIX="$p" wineserver -w
done
count="${TQ_WINE_PREFIXES:-$(nproc)}"
[ "$count" -le 4 ] || count=4
n=2
while [ "$n" -le "$count" ]; do
  if [ ! -f "$DIR/prefix-$n.done" ]; then
    rm -rf "$DIR/prefix-$n"
    # Wine's own libraries (most of the prefix's 700 MB) are linked, not copied: nothing writes
    # them. Every other file (the registry, win.ini ...) is the copy's own.
    cp -al "$WINEPREFIX" "$DIR/prefix-$n"
    (cd "$DIR/prefix-$n" && find . -type f ! -path './drive_c/windows/system32/*' ! -path './drive_c/windows/winsxs/*' \
      -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +)
    touch "$DIR/prefix-$n.done"
  fi
  n=$((n + 1))
done
# The lock ends with the making: the servers started below must not inherit it, or the next
# maker would wait for them forever.
exec 9>&-

# The servers outlive the test programs of this run, so each one starts in about a second. Wine's
# own service processes start here too, with no output: started by a test program, they would
# inherit its output and hold CTest's pipes open for as long as the server runs. An orphaned server
# (a run killed before its stop step) ends by itself after five idle minutes.
for p in $(prefixes); do
  WINEPREFIX="$p" wineserver -p300 </dev/null >/dev/null 2>&1 &
  WINEPREFIX="$p" timeout 120 wine wineboot </dev/null >/dev/null 2>&1 || true
done
exit 0
