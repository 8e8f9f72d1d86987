# shellcheck shell=bash
# Sourced by the scripts that build Debian's source of a library (scripts/web,
# scripts/windows): fetches and unpacks source packages with a deb-src list of
# our own, from the mirror of the machine's apt configuration, so that the
# system's lists stay untouched. Nothing fetched is ever committed. Needs
# scripts/apt_mirror.sh sourced first.
#   veltribo_debian_source WORKDIR DEST PACKAGE[=VERSION]
# unpacks PACKAGE's source into DEST (once: a second call finds it there).
veltribo_debian_source() {
  local work=$1 dest=$2 package=$3
  [ -f "$dest/.unpacked" ] && return 0
  local apt=$work/apt
  if [ ! -f "$apt/.updated" ]; then
    rm -rf "$apt"
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    local uri suite keyring
    read -r uri suite keyring < <(veltribo_apt_mirror) || return 1
    echo "deb-src ${keyring:+[signed-by=$keyring] }$uri $suite main" > "$apt/sources.list"
    echo "Fetching source packages from $uri $suite"
    veltribo_apt_options "$apt"
    apt-get -qq "${VELTRIBO_APT_OPTS[@]}" update
    touch "$apt/.updated"
  fi
  echo "Fetching the $package source package"
  rm -rf "$dest"
  mkdir -p "$dest"
  veltribo_apt_options "$apt"
  (cd "$dest" && apt-get -qq "${VELTRIBO_APT_OPTS[@]}" source --download-only "$package" >/dev/null)
  dpkg-source --no-check -x "$dest"/*.dsc "$dest/source" >/dev/null
  touch "$dest/.unpacked"
}

# apt's options for the list in $1, in VELTRIBO_APT_OPTS.
veltribo_apt_options() {
  local apt
  apt=$(cd "$1" && pwd)
  VELTRIBO_APT_OPTS=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
                     -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache"
                     -o "APT::Sandbox::User=$(id -un)")
}
