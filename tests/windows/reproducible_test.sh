#!/usr/bin/env bash
# Two builds of a commit give the same zip, byte for byte: the programs
# linked and the data packed again, later, then the zip made anew.
. "$(dirname "$0")/common.sh"
zip=$win/$(windows_name).zip
cp "$zip" "$check/first.zip"
rm -f "$game/veltribo.exe" "$game/veltribo-cli.exe" "$game/tools/veltribo-img.exe"
rm -rf "$game/data"
sleep 2  # past the zip's two-second resolution of a time
VELTRIBO_WINDOWS_LOG=$check/build.log scripts/windows > "$check/again.txt" 2>&1 ||
  { cat "$check/again.txt" "$check/build.log" >&2; exit 1; }
if ! cmp "$check/first.zip" "$zip"; then
  diff <(unzip -Zv "$check/first.zip") <(unzip -Zv "$zip") >&2 || true
  exit 1
fi
echo "  the same $(stat -c %s "$zip") bytes: $(sha256sum "$zip" | cut -c1-16)..." >&3
