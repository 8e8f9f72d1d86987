#!/usr/bin/env bash
# The options screen of the Windows game's window under Xvfb, driven with
# xdotool: opened from the card, each choice seen to take effect (the
# window's size, the overlay's letters, F12's picture the same in every look,
# keys bound by pressing them, the remembered settings under %LOCALAPPDATA%,
# each item's line in the settings file, the player's own lines kept in CR LF
# through a Save), the flight kept under %LOCALAPPDATA%\veltribo\flights, and
# all of it there at the next start.
. "$(dirname "$0")/common.sh"
# A prefix of this test's own, for the reason window_test.sh gives.
export WINEPREFIX=$win/wine-options
wineserver -k 2>/dev/null || true
# The player's own file, for Notepad: a comment, a blank line, an odd order, a
# binding the screen does not show.
printf '# mine\r\n\r\nbind = x left\r\nscale = 2\r\nchip = exact\r\n' > "$check/settings.conf"

# An X server of this test only.
exec 3>"$check/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$check/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
game=
finish() {
  if [ -n "$game" ]; then kill "$game" 2>/dev/null || true; fi
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 50); do [ -s "$check/display" ] && break; sleep 0.1; done
[ -s "$check/display" ] || { echo "Xvfb did not start:" >&2; cat "$check/xvfb.log" >&2; exit 1; }
DISPLAY=:$(cat "$check/display")
export DISPLAY

# Wine's display is its server's, made with the first program: this one.
state_dir=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% | tr -d '\r')\\veltribo")
state=$state_dir/state.conf
conf_dir=$(winepath -u "$(wine cmd /c echo %APPDATA% | tr -d '\r')\\veltribo")
# The game makes their folders.
rm -rf "$state_dir" "$conf_dir"

# Waits up to 20 s for a command to succeed.
until_true() {
  for _ in $(seq 200); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  echo "never: $*" >&2
  return 1
}
window() { xdotool search --onlyvisible --name '^veltribo' 2>/dev/null | tail -1; }
has_window() { [ -n "$(window)" ]; }
keys() { xdotool windowfocus --sync "$w" key --delay 60 "$@"; sleep 0.5; }
size() { xdotool getwindowgeometry "$w" | sed -n 's/^ *Geometry: //p'; }
size_is() { [ "$(size)" = "$1" ]; }
# A line of the state file (in CR LF, as the settings file), its folder made
# by the game.
state_has() { [ -f "$state" ] && grep -qx "$1"$'\r' "$state"; }
all_crlf() {
  if grep -qv $'\r$' "$1"; then echo "a line of $1 without CR:" >&2; cat -A "$1" >&2; return 1; fi
}
# The game in its window ($w) of SIZE, with the options that follow.
start() {
  local size=$1
  shift
  (cd "$check" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$check/sound.raw" SDL_RENDER_DRIVER=software \
     exec "$wrapper" --seed 5 "$@") >>"$check/game.log" 2>&1 &
  game=$!
  until_true has_window
  w=$(window)
  sleep 1
  until_true size_is "$size"
}
# The height of the overlay's first line of text, at the top left of the
# window's picture (its first letter is one of the font's full height).
letter_height() {
  import -window "$w" -depth 8 ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
_, size, _, pixels = data.split(b"\n", 3)
width = int(size.split()[0])
text = bytes((0xFF, 0xE0, 0x70))
def text_row(y):
    row = pixels[y * width * 3:(y * width + width // 2) * 3]
    return any(row[x:x + 3] == text for x in range(0, len(row), 3))
rows = [text_row(y) for y in range(min(100, len(pixels) // (width * 3)))]
top = rows.index(True) if True in rows else len(rows)
h = 0
while top + h < len(rows) and rows[top + h]: h += 1
print(h)'
}
letter_height_is() { [ "$(letter_height)" = "$1" ]; }
# Esc ends the flight, and the game with status 0.
end() {
  keys Escape
  wait "$game"
  game=
}

start 640x480 --config settings.conf
# F1 takes the card, F1 again holds the flight on its menu; OPTIONS is second.
keys F1 F1 Down Return
# VOLUME louder, and MUTE: remembered at once.
keys Right
until_true state_has 'volume = [0-9]*'
volume=$(sed -n 's/^volume = \([0-9]*\)\r$/\1/p' "$state")
keys Down Right
until_true state_has 'mute = true'
# FULL SCREEN, the screen's size, and back.
keys Down Right
until_true size_is 1280x1024
until_true state_has 'fullscreen = true'
keys Right
until_true size_is 640x480
# SCALE: 3x, the window grows.
keys Down Right
until_true size_is 960x720
# WHOLE PIXELS on; then LOOK: F12's picture is the game's own, the same in
# each look.
keys Down Right F12
until_true test -f "$check/veltribo-0001.png"
keys Down Right F12
until_true test -f "$check/veltribo-0002.png"
sleep 0.5
cmp "$check/veltribo-0001.png" "$check/veltribo-0002.png"
# SCANLINES up; TEXT SIZE from AUTO (2x in this window) to 1x, the font's
# 7 pixels, remembered.
until_true letter_height_is 14
keys Down Right Down Right
until_true letter_height_is 7
until_true state_has 'text-size = 1'
# KEY REPEAT steady, CHIP the other; BIND UP: w pressed; KEEP FLIGHTS off
# (from the next flight on); then SAVE.
keys Down Right Down Right Down Return w
keys Down Down Down Down Down Down Right Down Return
saved() { grep -q $'^bind = w up\r$' "$check/settings.conf"; }
until_true saved
# The flight goes on, long enough to be kept (5 s), and Esc ends it.
keys Escape Escape
# The keys bound, in the flight.
keys w x
sleep 6
end

conf=$check/settings.conf
all_crlf "$conf"
all_crlf "$state"
# The player's lines where they were, scale's and chip's changed in place,
# the new ones added.
mine=$(printf '# mine\r\nbind = x left\r\nscale = 3\r\nchip = fast\r')
{ [ "$(sed -n 2p "$conf")" = $'\r' ] && [ "$(grep -xF "$mine" "$conf")" = "$mine" ]; } ||
  { echo "the player's lines not kept:" >&2; cat -A "$conf" >&2; exit 1; }
for line in "volume = $volume" 'bind = w up' 'integer-scale = true' 'look = smooth' \
  'scanline-strength = 60' 'text-size = 1' 'key-repeat = 5' 'keep-flights = 0'; do
  grep -qx "$line"$'\r' "$conf" || { echo "no '$line' in the settings file:" >&2; cat -A "$conf" >&2; exit 1; }
done
# Saved, they are the settings file's: the state file keeps only F8's mute,
# which is not the settings file's (no sound device at all).
[ "$(grep '^[a-z]' "$state")" = $'mute = true\r' ] ||
  { echo "the state file after a Save:" >&2; cat "$state" >&2; exit 1; }
# The flight kept, with the keys w and x as the game's keys they were bound to.
kept=("$state_dir"/flights/*.keys)
[ -f "${kept[0]}" ] || { echo "no flight kept in $state_dir/flights" >&2; ls -la "$state_dir" >&2; exit 1; }
{ grep -q '^[0-9]* up$' "${kept[0]}" && grep -q '^[0-9]* left$' "${kept[0]}"; } ||
  { echo "w and x not bound in the flight kept:" >&2; cat "${kept[0]}" >&2; exit 1; }

# At the next start: the saved scale and volume, and the remembered mute,
# which F8 gives back; F9 then a step down (a grid of tens).
start 960x720 --config settings.conf
keys F8
until_true state_has 'mute = false'
state_has "volume = $volume"
keys F9
until_true state_has "volume = $(((volume - 1) / 10 * 10))"
end

# The default settings file, its folder made by SAVE; a state file edited in
# Notepad read (the card's letters at its 3x), and its size saved.
mkdir -p "$state_dir"
printf 'text-size = 3\r\n' > "$state"
# (The default scale, 3x.)
start 960x720
until_true letter_height_is 21
# F1 and the card's menu; SAVE is the last item, one up from the first.
keys F1 F1 Down Return Up Return
conf=$conf_dir/veltribo.conf
until_true test -f "$conf"
all_crlf "$conf"
grep -qx $'text-size = 3\r' "$conf"
if grep -q '^[a-z]' "$state"; then echo "the state file after a Save:" >&2; cat "$state" >&2; exit 1; fi
keys Escape Escape
end
