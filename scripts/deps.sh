# shellcheck shell=bash
# Sourced by the other scripts: makes sure the Debian packages a task needs
# are there, installing them when run as root.
# Building and playing the game (scripts/play): the compiler and the
# libraries the game, its window and its data tools link.
VELTRIBO_PACKAGES="g++ cmake ninja-build pkg-config libsdl2-dev libpng-dev libadplug-dev libgif-dev"
# The test suite besides (scripts/test): the test framework, an X server and
# its tools for the window's tests, and what the package's test checks with.
# shellcheck disable=SC2034  # read by the scripts that source this one
VELTRIBO_TEST_PACKAGES="git libgtest-dev libgmock-dev xvfb xdotool x11-apps x11-utils xauth openbox \
dpkg-dev lintian appstream desktop-file-utils groff-base shellcheck"
# The browser build (scripts/web): the compiler, and dpkg-source to unpack the chip's source.
# shellcheck disable=SC2034
VELTRIBO_WEB_PACKAGES="emscripten dpkg-dev"
# Its tests: a real browser, and npm for the library that presses its keys
# (a node from elsewhere brings its own npm).
VELTRIBO_WEB_TEST_PACKAGES="chromium"
command -v npm >/dev/null 2>&1 || VELTRIBO_WEB_TEST_PACKAGES+=" npm"
# The Windows build (scripts/windows): mingw-w64's posix compiler, autotools for
# two of the libraries, Wine to run the data tool, zip; its tests need Xvfb (above).
# shellcheck disable=SC2034
VELTRIBO_WINDOWS_PACKAGES="g++-mingw-w64-x86-64-posix dpkg-dev autoconf automake libtool wine wine64 zip"

# veltribo_ensure_packages [PACKAGE]...: the game's packages and these.
veltribo_ensure_packages() {
  local missing=() p
  for p in $VELTRIBO_PACKAGES "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing; install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
