# Sourced by the scripts that build Debian's source of a library (scripts/web,
# scripts/windows): fetches and unpacks source packages with a deb-src list of
# our own, from the mirror of the machine's apt configuration, so that the
# system's lists stay untouched. Nothing fetched is ever committed.
#   veltribo_debian_source WORKDIR DEST PACKAGE[=VERSION]
# unpacks PACKAGE's source into DEST (once: a second call finds it there).
veltribo_debian_source() {
  local work=$1 dest=$2 package=$3
  [ -f "$dest/.unpacked" ] && return 0
  local apt=$work/apt
  if [ ! -f "$apt/.updated" ]; then
    rm -rf "$apt"
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial"
    # The entry for the release itself (its codename as the suite, not -updates
    # or -security, nor a third party's): deb822 .sources first, then one-line lists.
    local codename uri suite keyring
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    read -r uri suite keyring < <(
      for f in /etc/apt/sources.list.d/*.sources; do [ -f "$f" ] && cat "$f" && echo; done |
        awk -v want="$codename" '
          /^Types:/ { deb = / deb( |$)/ } /^URIs:/ { uri = $2 } /^Signed-By:/ { key = $2 }
          /^Suites:/ { for (i = 2; i <= NF; ++i) if ($i == want) suite = $i }
          /^Enabled: *no/ { off = 1 }
          /^$/ { if (deb && !off && uri != "" && suite != "") { print uri, suite, key; exit } deb = off = 0; uri = suite = key = "" }'
      cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
        sed -n 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) \([^ ]*\) .*/\2 \3/p' | awk -v want="$codename" '$2 == want' | head -1)
    [ -n "${uri:-}" ] || { echo "no Debian mirror in the apt configuration" >&2; return 1; }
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
