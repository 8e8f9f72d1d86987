#!/usr/bin/env bash
# CPU use of the window in flight at 70 passes a second at 960x720 under Xvfb,
# beside a bare SDL2 window that presents a 320x200 texture at the same size
# and rate through SDL's renderer, in the same run, and while minimised. Each
# figure is the whole process, all its threads (the renderer's included); the
# X server's own work is in neither. Needs a build with the benchmarks
# (cmake --preset bench); VELTRIBO=path measures another build's window.
# Usage: bench/window_cpu.sh [BUILD_DIR] [SECONDS]
. "$(dirname "$0")/../scripts/strict.sh"
build=${1:-build/bench}
secs=${2:-20}
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/xvfb.sh"
need_tools Xvfb xdotool openbox
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$tmp"' EXIT
start_display "$tmp"
export SDL_AUDIODRIVER=dummy

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU use of process $1 over $secs seconds, in per cent of one core.
measure() {
  local a b
  a=$(ticks "$1"); sleep "$secs"; b=$(ticks "$1")
  awk -v d=$((b - a)) -v s="$secs" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}

"$build/bench/bench_bare_window" $((secs + 5)) 70 &
bare=$!
sleep 2
bare_cpu=$(measure $bare)
wait $bare || true

printf '1 up\n200 right\n201 right\n900 left\n' > "$tmp/fly.keys"
"${VELTRIBO:-$build/veltribo}" --data "$build/data" --mute --keys "$tmp/fly.keys" &
game=$!
sleep 2
game_cpu=$(measure $game)
xdotool search --sync --name '^veltribo$' windowminimize >/dev/null 2>&1 || true
sleep 1
min_cpu=$(measure $game)
kill $game 2>/dev/null || true

printf '%-56s %8s\n' "whole process, all threads" "% core"
printf '%-56s %8s\n' "bare SDL2 window, 320x200 texture at 960x720, 70/s" "$bare_cpu"
printf '%-56s %8s\n' "veltribo window in flight at 960x720, 70 passes/s" "$game_cpu"
printf '%-56s %8s\n' "veltribo minimised" "$min_cpu"
awk -v g="$game_cpu" -v b="$bare_cpu" 'BEGIN { if (b > 0) printf "ratio game / bare: %.3f (target <= 0.25)\n", g / b }'
awk -v m="$min_cpu" 'BEGIN { printf "minimised: %s%% (target < 2%%)\n", m }'
