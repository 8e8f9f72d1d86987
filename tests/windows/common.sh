# shellcheck shell=bash
# Sourced by each of the Windows build's tests, which run on what the zip of
# scripts/windows holds, its program under Wine from Linux. `scripts/windows
# --test` builds the zip and the cross-built suites and runs them all; one can
# then be run again on its own. Each works in a folder of its own under
# build/windows/check, and passes the lines worth showing through `show`
# (scripts/windows shows those under the test's name, and logs the rest).
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/strict.sh"
. "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine.sh"
cd "$root"
stage=$win/zip/$(windows_name)
[ -f "$stage/veltribo.exe" ] || { echo "no Windows build: run scripts/windows --test" >&2; exit 1; }
# The Windows build as a Linux command.
wrapper=$win/veltribo-wine
printf '#!/bin/sh\n# The Windows build as a Linux command (tests/windows).\nexec wine "%s" "$@"\n' \
  "$stage/veltribo.exe" > "$wrapper"
chmod +x "$wrapper"
check=$win/check/$(basename "$0" .sh)
rm -rf "$check"
mkdir -p "$check"
show() { tee -a "$check/shown"; }

# The Linux build's TARGETS, to compare with.
linux_build() {
  cmake --preset release >/dev/null
  cmake --build --preset release --target "$@" >/dev/null
}
