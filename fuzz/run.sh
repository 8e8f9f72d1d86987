#!/usr/bin/env bash
# Runs one fuzz target for a fixed time from its committed seed corpus.
#   fuzz/run.sh TARGET SECONDS [extra libFuzzer options]
# TARGET is a name from fuzz/corpus/ (fuzz_sfx, fuzz_earths_ani, ...). The
# targets come from FUZZ_BUILD_DIR (default build/fuzz, the 'fuzz' preset),
# which is configured and built when it does not exist yet. New inputs go to
# a scratch corpus in that build folder, never into the committed seeds; a
# crash, leak, sanitizer report or hang leaves its input there as well and
# makes the script fail.
. "$(dirname "$0")/../scripts/strict.sh"
cd "$(dirname "$0")/.."
if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh TARGET SECONDS [libFuzzer options]" >&2
  exit 2
fi
target=$1 seconds=$2
shift 2
seeds=fuzz/corpus/$target
[ -d "$seeds" ] || { echo "no seed corpus $seeds" >&2; exit 2; }
build=${FUZZ_BUILD_DIR:-build/fuzz}
if [ ! -f "$build/build.ninja" ]; then
  if [ "$build" = build/fuzz ]; then cmake --preset fuzz >/dev/null
  else cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVELTRIBO_FUZZ=ON \
         -DVELTRIBO_BUILD_TESTS=OFF -DVELTRIBO_BUILD_SDL=OFF >/dev/null; fi
fi
cmake --build "$build" --target "$target" >/dev/null

case $target in
  fuzz_*_ani) max_len=21000 ;;  # past the 20000-byte staging area
  fuzz_*_put) max_len=5000 ;;   # past the 4000-byte sprite areas
  fuzz_sfx) max_len=8192 ;;
  *) max_len=4096 ;;
esac
work=$build/fuzz-work/$target
mkdir -p "$work/corpus" "$work/artifacts"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/fuzz/$target" "$work/corpus" "$seeds" \
  -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
  -artifact_prefix="$work/artifacts/" -print_final_stats=1 "$@"
