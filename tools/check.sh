#!/bin/sh
# Builds everything and runs every test: the Linux build (also under AddressSanitizer and
# UndefinedBehaviorSanitizer) with CTest, the jobs of several printers printed at once under
# ThreadSanitizer (the driver, the stand-in and that test only), and the Windows x64 build with its
# export checks. A build without its tests (a package missing) fails rather than passing with none.
# Each step's time and the processor time it took (user + system, of every process it ran) are
# printed when it ends and kept in build/check-times.txt.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
JOBS="${JOBS:-$(nproc)}"

mkdir -p build
times_file=build/check-times.txt
: >"$times_file"
# mark: the wall clock and the processor time of the processes run so far, in seconds. `times`
# runs in this shell (a subshell would count none of them).
mark() {
  times >build/.check-clock
  awk -v now="$(date +%s)" 'function s(t) { split(t, p, /[ms]/); return p[1] * 60 + p[2] }
    NR == 2 { printf "%d %.0f %.0f\n", now, s($1), s($2) }' build/.check-clock
}
step() {
  name="$1"
  shift
  mark >build/.check-start
  "$@"
  mark >build/.check-end
  cat build/.check-start build/.check-end | awk -v name="$name" 'NR == 1 { w = $1; u = $2; s = $3 }
    NR == 2 { printf "=== %s: %d:%02d wall, processor %d:%02d user + %d:%02d system\n", name,
              ($1 - w) / 60, ($1 - w) % 60, ($2 - u) / 60, ($2 - u) % 60, ($3 - s) / 60, ($3 - s) % 60 }' |
    tee -a "$times_file"
}

for preset in linux linux-asan linux-tsan windows; do
  echo "=== $preset"
  step "build $preset" sh -c "cmake --preset $preset >/dev/null && cmake --build --preset $preset -j $JOBS"
done
for preset in windows linux-asan; do
  echo "=== tests: $preset"
  step "tests $preset" ctest --preset "$preset" -j "$JOBS" --no-tests=error
done
# The ThreadSanitizer suite is one test, which keeps a core and a half busy for most of a minute:
# it runs beside the Linux suite, and its output follows that suite's.
side_by_side() {
  ctest --preset linux-tsan --no-tests=error >build/.tsan-tests.log 2>&1 &
  tsan=$!
  status=0
  ctest --preset linux -j "$JOBS" --no-tests=error || status=$?
  wait "$tsan" || status=$?
  echo "=== tests: linux-tsan"
  cat build/.tsan-tests.log
  return "$status"
}
echo "=== tests: linux and linux-tsan"
step "tests linux and linux-tsan, side by side" side_by_side
