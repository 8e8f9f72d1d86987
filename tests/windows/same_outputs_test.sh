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
# Standard input and output as the key script and the trace: each program
# refuses them only where the two are one file, in the same words.
(cd "$check" && printf 'seed 7\n1 up\n3 down\n' > k.keys
  for how in file pipe same; do
    for prog in "$root/build/release/veltribo" "$wrapper"; do
      cp k.keys in.keys
      status=0
      # shellcheck disable=SC2094  # "same": the one file, on purpose
      case $how in
        file) "$prog" --headless --frames 5 --data "$stage/data" --keys - --trace - <in.keys >out.txt 2>err.txt || status=$? ;;
        pipe) { "$prog" --headless --frames 5 --data "$stage/data" --keys - --trace - <in.keys 2>err.txt || status=$?; } | cat >out.txt ;;
        same) "$prog" --headless --frames 5 --data "$stage/data" --keys - --trace - <in.keys >>in.keys 2>err.txt || status=$? ;;
      esac
      echo "$status" >> "status.$how"
      cat err.txt out.txt in.keys > "result.$how.${prog##*/}"
    done
    [ "$(sort -u "status.$how")" = "$([ $how = same ] && echo 2 || echo 0)" ] ||
      { echo "standard streams ($how): statuses $(tr '\n' ' ' < "status.$how")" >&2; exit 1; }
    cmp "result.$how.veltribo" "result.$how.veltribo-wine" >&2
  done)
echo "  standard input and output as the key script and the trace: as on Linux" | show
