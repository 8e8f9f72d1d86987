#!/usr/bin/env bash
# Every output of three flights the same bytes as Linux's (scripts/compare-runs);
# the data files packed by veltribo-img.exe the same bytes too, from any name.
. "$(dirname "$0")/common.sh"
linux_build veltribo veltribo_data
scripts/compare-runs build/release/veltribo "$wrapper" | tee "$check/out"
grep -E '^(play|flight|fire):' "$check/out" | sed 's/^/  /' | show
for f in build/release/data/*; do cmp "$f" "$stage/data/${f##*/}"; done
# The art tool takes a name outside ASCII too: a picture out and back in.
img=$game/tools/veltribo-img.exe
(cd "$check" && wine "$img" unpack "$stage/data/earths.ani" "schiff-船.png" &&
   wine "$img" pack --role earths.ani "schiff-船.png" earths.ani)
cmp "$check/earths.ani" "$stage/data/earths.ani"
