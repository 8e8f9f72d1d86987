#!/usr/bin/env bash
# Draws docs/shot-spectrum.png: one shot, recorded by the game at the chip's
# rate (--wav), brought to 48 kHz by linear interpolation (how the game did it,
# red) and by SDL's conversion (how it does it now, white, drawn over the red),
# and the spectrum of each over a quarter of a second from the shot's start.
# Run from the repository root after a build: tools/sound/shot_spectrum.sh [BUILD_DIR]
. "$(dirname "$0")/../../scripts/strict.sh"
build=${1:-build/release}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'seed 1\n1 down\n' >"$scratch/shot.keys"
"$build/veltribo" --headless --data "$build/data" --keys "$scratch/shot.keys" --frames 50 \
  --wav "$scratch/native.wav"
"$build/tools/veltribo-resample-shot" "$scratch/native.wav" 48000 "$scratch/linear.wav" \
  "$scratch/sdl.wav" "$scratch/plot.ppm"
labels=()
for k in 0 2 4 6 8 10 12 14 16 18 20 22; do
  labels+=(-annotate "+$((40 + k * 50 - 4))+505" "$k")
done
for db in 0 20 40 60 80 100 120; do
  labels+=(-annotate "+4+$((30 + db * 479 / 130))" "-$db")
done
convert "$scratch/plot.ppm" -bordercolor black -border 40x30 -fill '#bbbbbb' -font DejaVu-Sans -pointsize 13 \
  "${labels[@]}" \
  -annotate +40+18 "The shot, 49716 Hz to 48000 Hz: red = linear interpolation (before), white = SDL's conversion (now)" \
  -annotate +500+528 "kHz (0 to 24)          dBFS at the default volume, left" \
  -strip docs/shot-spectrum.png
