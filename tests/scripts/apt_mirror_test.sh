#!/usr/bin/env bash
# scripts/apt_mirror.sh against a table of apt configurations, each laid out
# in a scratch folder as /etc/apt would hold it, for a machine on bookworm.
. "$(dirname "$0")/../../scripts/strict.sh"
. "$(dirname "$0")/../../scripts/apt_mirror.sh"
export VELTRIBO_CODENAME=bookworm
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0 passed=0
debian=http://deb.debian.org/debian key=/usr/share/keyrings/debian-archive-keyring.gpg

# case NAME WANTED [FILE CONTENT]...: WANTED is the line printed, or "none"
# when the search must fail and say why.
case_() {
  local name=$1 wanted=$2 etc=$scratch/$1 got status=0
  shift 2
  mkdir -p "$etc/sources.list.d"
  while [ $# -gt 0 ]; do printf '%s\n' "$2" >"$etc/$1"; shift 2; done
  got=$(veltribo_apt_mirror "$etc" 2>"$etc/err") || status=$?
  if [ "$wanted" = none ]; then
    if [ $status -ne 1 ] || [ -n "$got" ] || ! grep -q "no Debian mirror" "$etc/err"; then
      echo "FAIL $name: wanted a refusal, got status $status, '$got', '$(cat "$etc/err")'"; failed=$((failed + 1)); return
    fi
  elif [ "$got" != "$wanted" ]; then
    echo "FAIL $name: wanted '$wanted', got '$got' (status $status) $(cat "$etc/err")"; failed=$((failed + 1)); return
  fi
  passed=$((passed + 1))
}

case_ one-line "$debian bookworm " \
  sources.list "deb $debian bookworm main"
case_ one-line-signed-by "$debian bookworm $key" \
  sources.list "deb [signed-by=$key] $debian bookworm main contrib"
case_ one-line-several-options "http://ftp.de.debian.org/debian/ bookworm /k.gpg" \
  sources.list "deb [ arch=amd64,i386 signed-by=/k.gpg trusted=no ] http://ftp.de.debian.org/debian/ bookworm main"
case_ one-line-security-and-updates-first "$debian bookworm " \
  sources.list "$(printf '%s\n' "deb http://security.debian.org/debian-security bookworm-security main" \
    "deb $debian bookworm-updates main" "deb-src $debian bookworm main" "deb $debian bookworm main")"
case_ one-line-commented-and-tabs "http://mirror.example/debian bookworm " \
  sources.list "$(printf '%s\n' "# deb $debian bookworm main" "" "	deb	http://mirror.example/debian	bookworm main # near")"
case_ one-line-in-sources-list-d "$debian bookworm " \
  sources.list "" sources.list.d/debian.list "deb $debian bookworm main"
case_ third-party-list-first "$debian bookworm " \
  sources.list.d/aaa.list "deb [signed-by=/x.gpg] https://packages.example.com/apt stable main" \
  sources.list "deb $debian bookworm main"
case_ deb822 "$debian bookworm $key" \
  sources.list.d/debian.sources "$(printf '%s\n' "Types: deb" "URIs: $debian" \
    "Suites: bookworm bookworm-updates" "Components: main" "Signed-By: $key" "" \
    "Types: deb" "URIs: http://deb.debian.org/debian-security" "Suites: bookworm-security" \
    "Components: main" "Signed-By: $key")"
case_ deb822-updates-first-and-disabled "http://b.example/debian bookworm " \
  sources.list.d/debian.sources "$(printf '%s\n' "Types: deb" "URIs: http://a.example/debian" \
    "Suites: bookworm-updates" "" "# a disabled entry" "Types: deb" "URIs: http://c.example/debian" \
    "Suites: bookworm" "Enabled: no" "" "types: deb-src deb" "uris: cdrom:[x]/ http://b.example/debian" \
    "suites: bookworm" "components: main")"
case_ deb822-embedded-key "$debian bookworm " \
  sources.list.d/debian.sources "$(printf '%s\n' "Types: deb" "URIs: $debian" "Suites: bookworm" \
    "Components: main" "Signed-By:" " -----BEGIN PGP PUBLIC KEY BLOCK-----" " ." " mQINBGP..." \
    " -----END PGP PUBLIC KEY BLOCK-----")"
case_ deb822-src-only-then-one-line "http://b.example/debian bookworm " \
  sources.list.d/debian.sources "$(printf '%s\n' "Types: deb-src" "URIs: http://a.example/debian" "Suites: bookworm")" \
  sources.list "deb http://b.example/debian bookworm main"
case_ deb822-before-one-line "http://a.example/debian bookworm " \
  sources.list.d/debian.sources "$(printf '%s\n' "Types: deb" "URIs: http://a.example/debian" "Suites: bookworm")" \
  sources.list "deb http://b.example/debian bookworm main"
case_ only-other-releases none \
  sources.list "$(printf '%s\n' "deb $debian bullseye main" "deb $debian bookworm-backports main")"
case_ cdrom-only none \
  sources.list "deb cdrom:[Debian GNU/Linux 12]/ bookworm main"
case_ empty none
echo "$passed passed, $failed failed"
[ $failed -eq 0 ]
