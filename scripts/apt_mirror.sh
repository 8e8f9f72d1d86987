# shellcheck shell=bash
# Sourced: veltribo_apt_mirror [APT_ETC] prints "URI SUITE [KEYRING]" for the
# Debian release this machine runs, from its apt configuration (APT_ETC,
# default /etc/apt): the first entry of type deb whose suite is the release's
# codename (not -updates, -security or -backports), in the deb822 .sources
# files of sources.list.d first, then in the one-line sources.list and
# sources.list.d/*.list, with or without options such as [signed-by=...].
# KEYRING is the entry's Signed-By file, when it names one. Without such an
# entry it says so on standard error and returns 1.
veltribo_apt_mirror() {
  local etc=${1:-/etc/apt} codename found
  codename=${VELTRIBO_CODENAME:-$(. /etc/os-release && echo "${VERSION_CODENAME:-}")}
  local files=()
  for f in "$etc"/sources.list.d/*.sources "$etc"/sources.list "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] && files+=("$f")
  done
  found=$( ((${#files[@]})) && awk -v want="$codename" '
    function emit(uri, suite, key) { print uri, suite, key; got = 1; exit }
    function release(s) { return want != "" ? s == want : s !~ /[-\/]/ }
    function done822() {
      if (types ~ /(^|[ \t])deb([ \t]|$)/ && enabled !~ /^(no|false|0)$/)
        for (i = 1; i <= nuri; ++i) if (uris[i] !~ /^cdrom:/)
          for (j = 1; j <= nsuite; ++j) if (release(suites[j])) emit(uris[i], suites[j], key)
      types = enabled = key = field = ""; nuri = nsuite = 0
    }
    FNR == 1 { if (deb822) done822(); deb822 = FILENAME ~ /\.sources$/ }
    deb822 {
      if ($0 ~ /^[ \t]*#/) next
      if ($0 ~ /^[ \t]*$/) { done822(); next }
      if ($0 ~ /^[ \t]/) next            # a continuation line (an embedded key)
      field = tolower($1); sub(/:.*/, "", field)
      value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
      if (field == "types") types = value
      else if (field == "uris") nuri = split(value, uris, /[ \t]+/)
      else if (field == "suites") nsuite = split(value, suites, /[ \t]+/)
      else if (field == "enabled") enabled = tolower(value)
      else if (field == "signed-by") key = value ~ /^\// ? value : ""
      next
    }
    {
      sub(/#.*/, "")
      if ($1 != "deb") next
      line = $0; opts = ""
      if (match(line, /\[[^]]*\]/)) { opts = substr(line, RSTART + 1, RLENGTH - 2); line = substr(line, 1, RSTART - 1) " " substr(line, RSTART + RLENGTH) }
      n = split(line, w, /[ \t]+/)
      k = 0; for (i = 1; i <= n; ++i) if (w[i] != "") f[++k] = w[i]
      if (k < 3 || f[2] ~ /^cdrom:/ || !release(f[3])) next
      key = ""; m = split(opts, o, /[ \t]+/)
      for (i = 1; i <= m; ++i) if (o[i] ~ /^signed-by=\//) { key = o[i]; sub(/^signed-by=/, "", key) }
      emit(f[2], f[3], key)
    }
    END { if (!got && deb822) done822() }' "${files[@]}") || true
  if [ -z "$found" ]; then
    echo "no Debian mirror for '${codename:-this release}' in the apt configuration" \
      "($etc/sources.list.d/*.sources, $etc/sources.list or $etc/sources.list.d/*.list)" >&2
    return 1
  fi
  echo "$found"
}
