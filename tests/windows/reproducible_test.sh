#!/usr/bin/env bash
# Two builds of a commit give the same zip, byte for byte: twice, the
# programs linked and the data packed again, later, and the zip made anew
# (at one SOURCE_DATE_EPOCH, so that a commit made meanwhile does not count).
. "$(dirname "$0")/common.sh"
zip=$win/$(windows_name).zip
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH
again() {
  rm -f "$game/veltribo.exe" "$game/veltribo-cli.exe" "$game/tools/veltribo-img.exe"
  rm -rf "$game/data"
  VELTRIBO_WINDOWS_LOG=$check/build.log scripts/windows > "$check/again.txt" 2>&1 ||
    { cat "$check/again.txt" "$check/build.log" >&2; exit 1; }
}
again
cp "$zip" "$check/first.zip"
sleep 2  # past the zip's two-second resolution of a time
again
if ! cmp "$check/first.zip" "$zip"; then
  diff <(unzip -Zv "$check/first.zip") <(unzip -Zv "$zip") >&2 || true
  exit 1
fi
echo "  the same $(stat -c %s "$zip") bytes: $(sha256sum "$zip" | cut -c1-16)..." | show
