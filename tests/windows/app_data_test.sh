#!/usr/bin/env bash
# The settings file under %APPDATA%, written and read back, in lines for
# Notepad (CR LF).
. "$(dirname "$0")/common.sh"
conf=$(wine cmd /c echo %APPDATA% | tr -d '\r')\\veltribo\\veltribo.conf
conf=$(winepath -u "$conf")
rm -f "$conf"
(cd "$check" && "$wrapper" --write-config --scale 5)
grep -qx $'scale = 5\r' "$conf"
if grep -qv $'\r$' "$conf"; then echo "a line of $conf without CR" >&2; exit 1; fi
(cd "$check" && "$wrapper" --headless --frames 1 --data "$stage/data" --write-config)
grep -qx $'scale = 5\r' "$conf"
rm -f "$conf"
