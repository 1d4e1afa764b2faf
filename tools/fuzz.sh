#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer) in
# a build directory of their own and runs each for a time or a number of runs. The corpora stay in
# the build directory between runs; findings go to its crashes folder (copy one into
# tests/fuzz/corpus/<target>/ when its fault is fixed, so that CI replays it).
#
#   tools/fuzz.sh [-t SECONDS | -r RUNS] [-b BUILD_DIR] [-j BUILD_JOBS] [TARGET ...]
#
# -t: seconds per target (default 60); -r: runs per target instead; -b: build directory
# (default build/fuzz); no TARGET: every target. The output ends with one line per target:
# runs, coverage (libFuzzer's covered edges), crashes.
set -eu
caller=$(pwd)
cd "$(dirname "$0")/.."
src=$(pwd)
seconds=60
runs=""
build="$src/build/fuzz"
jobs=4
while getopts "t:r:b:j:" opt; do
  case "$opt" in
    t) seconds="$OPTARG"; runs="" ;;
    r) runs="$OPTARG" ;;
    b) build="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    *) echo "usage: $0 [-t SECONDS | -r RUNS] [-b BUILD_DIR] [-j BUILD_JOBS] [TARGET ...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
# The runs start in their crashes folder: a build folder named from where the caller stands.
case "$build" in /*) ;; *) build="$caller/$build" ;; esac

command -v clang++ >/dev/null || { echo "fuzz.sh: clang++ is needed (Debian package clang)" >&2; exit 2; }
# The driver's libraries are shared objects: ASan's runtime is shared too, found by rpath.
asan_so=$(clang -print-file-name=libclang_rt.asan-x86_64.so)
asan_dir=$(dirname "$asan_so")
# Coverage feedback is for the driver's code: tools/fuzz-coverage-ignore.txt names what goes without.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -shared-libasan"
flags="$flags -fsanitize-coverage-ignorelist=$src/tools/fuzz-coverage-ignore.txt"
link="-fsanitize=address,undefined -shared-libasan -Wl,-rpath,$asan_dir"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTQ_FUZZ=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$link" -DCMAKE_SHARED_LINKER_FLAGS="$link" >/dev/null
fi
# The build does not track the ignore list: when it changed since the last build, everything
# is built again.
ignored="$build/coverage-ignore.built"
if ! cmp -s "$src/tools/fuzz-coverage-ignore.txt" "$ignored"; then
  cmake --build "$build" --target clean >/dev/null
  cp "$src/tools/fuzz-coverage-ignore.txt" "$ignored"
fi
# A compiler cache does not read the ignore list: its content goes into every object's cache key,
# or a build after the list changed takes the objects built with the old list from the cache.
export CCACHE_EXTRAFILES="$src/tools/fuzz-coverage-ignore.txt"
cmake --build "$build" -j "$jobs" --target fuzz >/dev/null

all=$(cat "$build/fuzz/targets.txt")
[ $# -gt 0 ] && all="$*"
# ASan's defaults hold back 256 MB of freed blocks and fill 4 KB of every new one: with targets
# that allocate a working block, a printer record or a document's lines per input, most of the
# time went to touching fresh pages. 32 MB still holds all that a usual input frees (a use after
# free is found within an input and across the next ones), and the first 512 bytes of a block are
# still filled.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:quarantine_size_mb=32:max_malloc_fill_size=512}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
# Crashes, leaks, timeouts and memory exhaustions libFuzzer saved (not its slow-unit notes).
findings() { ls "$1" | grep -cE '^(crash|leak|timeout|oom)-' || true; }
summary=""
for t in $all; do
  grep -qx "$t" "$build/fuzz/targets.txt" || { echo "fuzz.sh: no target $t" >&2; exit 2; }
  corpus="$build/corpus/$t"
  crashes="$build/crashes/$t"
  logs="$build/logs"
  mkdir -p "$corpus" "$crashes" "$logs"
  before=$(findings "$crashes")
  total=0
  cov=0
  left_runs="$runs"
  start=$(date +%s)
  # libFuzzer stops at a crash: go on with what is left of the budget, at most 20 times.
  for attempt in $(seq 1 20); do
    log="$logs/$t-$attempt.log"
    if [ -n "$runs" ]; then
      budget="-runs=$left_runs"
    else
      left=$((seconds - ($(date +%s) - start)))
      [ "$left" -gt 0 ] || break
      budget="-max_total_time=$left"
    fi
    status=0
    # A unit of these targets takes milliseconds: only a hang takes a minute (a shorter limit
    # reports a busy machine's stalls as findings). One process per corpus: no rereading of the
    # corpus folder for what other processes added (a directory walk every few seconds).
    (cd "$crashes" && LD_PRELOAD="$asan_so" "$build/fuzz/bin/${t}_fuzz" $budget -print_final_stats=1 -timeout=60 -reload=0 \
        -artifact_prefix="$crashes/" "$corpus" "$build/fuzz/seeds/$t" $(ls -d "$src/tests/fuzz/corpus/$t" 2>/dev/null)) \
      >"$log" 2>&1 || status=$?
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    [ -n "$n" ] || n=$(sed -n 's/^#\([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
    total=$((total + ${n:-0}))
    c=$(sed -n 's/.* cov: \([0-9][0-9]*\).*/\1/p' "$log" | tail -1)
    [ -n "$c" ] && [ "$c" -gt "$cov" ] && cov=$c
    [ "$status" -eq 0 ] && break
    echo "$t: finding, see $log" >&2
    if [ -n "$runs" ]; then
      left_runs=$((left_runs - ${n:-0}))
      [ "$left_runs" -gt 0 ] || break
    fi
  done
  found=$(( $(findings "$crashes") - before ))
  summary="$summary$t: runs $total, coverage $cov, crashes $found
"
done
printf "%s" "$summary"
