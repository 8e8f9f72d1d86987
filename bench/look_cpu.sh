#!/usr/bin/env bash
# The cost of each look (--look): the window's whole process in flight at 70
# passes a second at 960x720 and at 1920x1080 under Xvfb, as a ratio to a
# bare SDL2 window that presents a 320x200 texture at the same size and rate
# in the same run (bench_bare_window). Under Xvfb there is no direct
# rendering, so the window takes its software path: sharp and scanlines (and
# crt, drawn as scanlines there) in its own scaler, smooth through SDL's
# software renderer. Then whether the tube (crt) through SDL's software
# renderer would keep 70 frames a second at 1920x1080 on one core.
# Usage: bench/look_cpu.sh [BUILD_DIR] [SECONDS]  (a build with VELTRIBO_BUILD_BENCH=ON)
. "$(dirname "$0")/../scripts/strict.sh"
build=${1:-build/bench}
secs=${2:-15}
here=$(cd "$(dirname "$0")/.." && pwd)
. "$here/bench/xvfb.sh"
need_tools Xvfb xdotool openbox
tmp=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$tmp"' EXIT
start_display "$tmp" 2560x1600
export SDL_AUDIODRIVER=dummy

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() {
  local a b
  a=$(ticks "$1"); sleep "$secs"; b=$(ticks "$1")
  awk -v d=$((b - a)) -v s="$secs" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * d / hz / s }'
}
ratio() { awk -v g="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", g / b; else print "-" }'; }

printf '1 up\n200 right\n201 right\n900 left\n' > "$tmp/fly.keys"
printf '%-10s %-10s %-44s %8s %8s\n' size look path "% core" "/ bare"
for size in 960x720 1920x1080; do
  w=${size%x*} h=${size#*x}
  "$build/bench/bench_bare_window" $((secs + 5)) 70 "$w" "$h" &
  bare=$!
  sleep 2
  bare_cpu=$(measure $bare)
  wait $bare || true
  printf '%-10s %-10s %-44s %8s %8s\n' "$size" bare "SDL's renderer (software)" "$bare_cpu" 1
  for look in sharp smooth scanlines crt; do
    case $look in
      smooth) path="SDL's renderer (software)" ;;
      crt) path="own scaler, drawn as scanlines (no GPU)" ;;
      *) path="own scaler into the window's surface" ;;
    esac
    "${VELTRIBO:-$build/veltribo}" --data "$build/data" --mute --keys "$tmp/fly.keys" --look $look &
    game=$!
    xdotool search --sync --name '^veltribo$' windowsize --sync "$w" "$h" >/dev/null 2>&1 || true
    sleep 2
    cpu=$(measure $game)
    kill $game 2>/dev/null || true
    wait $game 2>/dev/null || true
    printf '%-10s %-10s %-44s %8s %8s\n' "$size" "$look" "$path" "$cpu" "$(ratio "$cpu" "$bare_cpu")"
  done
done
echo "the tube through SDL's software renderer at 1920x1080, one core, unpaced:"
taskset -c 0 "$build/bench/bench_bare_window" 8 0 1920 1080 crt
