#!/bin/sh
# Builds everything and runs every test: the Linux build (also under AddressSanitizer and
# UndefinedBehaviorSanitizer) with CTest, the jobs of several printers printed at once under
# ThreadSanitizer (the driver, the stand-in and that test only), and the Windows x64 build with its
# export checks. A build without its tests (a package missing) fails rather than passing with none.
set -eu
cd "$(dirname "$0")/.."
sh tools/install-deps.sh
JOBS="${JOBS:-$(nproc)}"

for preset in linux linux-asan linux-tsan windows; do
  echo "=== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
done
for preset in windows linux-asan linux-tsan linux; do
  echo "=== tests: $preset"
  ctest --preset "$preset" -j "$JOBS" --no-tests=error
done
