# shellcheck shell=bash
# Sourced by scripts/windows and by the Windows build's tests (tests/windows):
# the repository ($root), where the build lies in it, and Wine kept inside that.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
win=$root/build/windows
game=$win/game
# The zip's name, and the folder it is made from: the version the build was configured with.
windows_name() { echo "veltribo-$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$game/CMakeCache.txt")-win64"; }
# Wine keeps its prefix (hundreds of MB) inside the build, and quiet.
export WINEPREFIX=$win/wine WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine widens the command line by the locale's character set: UTF-8, so that
# names outside ASCII arrive whole on a machine with no locale set.
export LC_ALL=C.UTF-8
