#!/usr/bin/env bash
# CPU use of the window in flight at 70 passes a second at 960x720 under Xvfb,
# beside a bare SDL2 window that presents a 320x200 texture at the same size
# and rate through SDL's renderer, in the same run, and while minimised; then
# in flight with its sound (SDL's dummy audio device, which asks for buffers
# at the device's pace) from each core of the chip, the audio thread, where
# the chip renders, beside the whole process. Each figure but the audio
# thread's is the whole process, all its threads (the renderer's included);
# the X server's own work is in neither. Needs a build with the benchmarks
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
percent() { awk -v d="$1" -v s="$secs" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * d / hz / s }'; }
# CPU use of process $1 over $secs seconds, in per cent of one core.
measure() {
  local a b
  a=$(ticks "$1"); sleep "$secs"; b=$(ticks "$1")
  percent $((b - a))
}
# The same of process $1 and of its SDL audio thread, "PROCESS AUDIO".
measure_with_audio() {
  local task a b ta tb
  # "PID/task/TID", as ticks reads it under /proc.
  task=$(grep -l '^SDLAudio' /proc/"$1"/task/*/comm 2>/dev/null | head -1 | xargs -r dirname)
  [ -n "$task" ] || { echo "no audio thread in process $1" >&2; exit 1; }
  task=${task#/proc/}
  a=$(ticks "$1"); ta=$(ticks "$task"); sleep "$secs"; b=$(ticks "$1"); tb=$(ticks "$task")
  echo "$(percent $((b - a))) $(percent $((tb - ta)))"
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
wait $game 2>/dev/null || true

declare -A sound
for core in exact fast; do
  "${VELTRIBO:-$build/veltribo}" --data "$build/data" --chip $core --keys "$tmp/fly.keys" &
  game=$!
  sleep 2
  sound[$core]=$(measure_with_audio $game)
  kill $game 2>/dev/null || true
  wait $game 2>/dev/null || true
done
read -r exact_cpu exact_audio <<<"${sound[exact]}"
read -r fast_cpu fast_audio <<<"${sound[fast]}"

printf '%-56s %8s\n' "whole process, all threads" "% core"
printf '%-56s %8s\n' "bare SDL2 window, 320x200 texture at 960x720, 70/s" "$bare_cpu"
printf '%-56s %8s\n' "veltribo window in flight at 960x720, 70 passes/s" "$game_cpu"
printf '%-56s %8s\n' "veltribo minimised" "$min_cpu"
printf '%-56s %8s\n' "veltribo in flight with sound, exact chip" "$exact_cpu"
printf '%-56s %8s\n' "  its audio thread (the chip)" "$exact_audio"
printf '%-56s %8s\n' "veltribo in flight with sound, fast chip" "$fast_cpu"
printf '%-56s %8s\n' "  its audio thread (the chip)" "$fast_audio"
awk -v g="$game_cpu" -v b="$bare_cpu" 'BEGIN { if (b > 0) printf "ratio game / bare: %.3f (target <= 0.25)\n", g / b }'
awk -v m="$min_cpu" 'BEGIN { printf "minimised: %s%% (target < 2%%)\n", m }'
awk -v a="$exact_audio" -v g="$exact_cpu" 'BEGIN { if (g > 0) printf "exact chip: audio thread / whole process in flight: %.3f\n", a / g }'
awk -v g="$exact_cpu" -v b="$bare_cpu" 'BEGIN { if (b > 0) printf "ratio game with sound from the exact chip / bare: %.3f (target <= 0.25)\n", g / b }'
