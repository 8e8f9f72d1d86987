#!/usr/bin/env bash
# A window under Xvfb: a key script played to Esc gives the headless run's
# trace, and the sound goes through SDL's disk driver. Started from another
# folder without --data: the data is found beside the program.
. "$(dirname "$0")/common.sh"
# A Wine prefix of this test's own (made by its first program, kept beside
# the build's): it ends its server below, and `wineserver -k` ends every
# program of a prefix, so in the build's prefix it would end any other test
# or benchmark running there at the time (their runs end with status 1, or
# even 0, and no word).
export WINEPREFIX=$win/wine-window
{ sed -n '/^seed/p; /^[0-9]/{ s/^\([0-9]*\) .*/&/p }' tests/data/flight.keys | awk '$1 == "seed" || $1 < 400'
  echo "400 esc"; } > "$check/k.keys"
(cd "$check" && "$wrapper" --headless --keys k.keys --trace headless.jsonl)
# Wine's display is its server's, made with the first program: a server of
# the X server of this test only, ended after it.
wineserver -k || true
(cd "$check" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$check/sound.raw" SDL_RENDER_DRIVER=software \
   xvfb-run -a -s "-screen 0 1280x1024x24" "$wrapper" --keys k.keys --trace window.jsonl)
wineserver -k || true
cmp "$check/headless.jsonl" "$check/window.jsonl"
# Start-up and the passes before Esc's.
[ "$(wc -l < "$check/window.jsonl")" -eq 400 ]
[ -s "$check/sound.raw" ]
