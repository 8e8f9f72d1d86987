#!/usr/bin/env bash
# Builds the Debian package twice (the same bytes both times), unpacks it
# into a scratch root and checks what a desktop would use: the program, the
# art tool, its data, the desktop entry, the icons, the AppStream metainfo and
# the manual pages, and what Debian wants of a package (stripped, hardened,
# compressed, a machine-readable copyright file, no maintainer scripts,
# lintian -I --pedantic without errors or warnings). Then starts the game the
# way the desktop entry does, with the paths moved under the scratch root,
# headless for a few passes.
#   package_test.sh CPACK BUILD_DIR HARDENED(ON|OFF)
. "$(dirname "$0")/../../scripts/strict.sh"
cpack=$1 build=$2 hardened=${3:-ON}
command -v dpkg-deb >/dev/null || { echo "needs dpkg-deb"; exit 77; }
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The game reads no data of the player running the tests.
export XDG_DATA_HOME=$scratch/xdg
# Twice, a second apart: the package holds no time of its own building.
for pkg in pkg again; do
  [ "$pkg" = pkg ] || sleep 1.1
  "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/$pkg" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
done
debs=("$scratch"/pkg/veltribo_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $scratch/pkg"
cmp -s "${debs[0]}" "$scratch/again/${debs[0]##*/}" || fail "two builds of the package differ"
dpkg-deb --ctrl-tarfile "${debs[0]}" | tar -t | grep -qE 'postinst|postrm|preinst|prerm' &&
  fail "maintainer scripts: $(dpkg-deb --ctrl-tarfile "${debs[0]}" | tar -t | tr '\n' ' ')"
depends=$(dpkg-deb --field "${debs[0]}" Depends)
for lib in libc6 libstdc++6 libsdl2-2.0-0 libpng16-16 libgif7 libadplug-2.3.3-0; do
  [[ "$depends" == *"$lib "* ]] || fail "Depends lacks $lib: $depends"
done
dpkg-deb --field "${debs[0]}" Package Section | tr '\n' ' ' | grep -q "Package: veltribo Section: games" ||
  fail "package fields: $(dpkg-deb --field "${debs[0]}")"
root=$scratch/root
dpkg-deb -x "${debs[0]}" "$root"

for program in veltribo veltribo-img; do [ -x "$root/usr/games/$program" ] || fail "$program is not executable"; done
binaries=(usr/games/veltribo usr/games/veltribo-img usr/lib/games/veltribo/veltribo-window.so)
for binary in "${binaries[@]}"; do
  [ -f "$root/$binary" ] || fail "no $binary"
  sections=$(readelf -S "$root/$binary")
  if grep -qE '\.symtab|\.comment' <<<"$sections"; then fail "$binary is not stripped"; fi
  [ "$hardened" = ON ] || continue
  # Debian's hardening: RELRO and BINDNOW, the stack protector, fortified calls.
  readelf -lW "$root/$binary" | grep -q GNU_RELRO || fail "$binary: no RELRO"
  readelf -dW "$root/$binary" | grep -qE 'BIND_NOW|FLAGS_1.*NOW' || fail "$binary: no BIND_NOW"
  symbols=$(readelf --dyn-syms -W "$root/$binary")
  grep -q '__stack_chk_fail' <<<"$symbols" || fail "$binary: no stack protector"
  grep -q '__[a-z]*_chk@' <<<"${symbols//__stack_chk_fail/}" || fail "$binary: no fortified calls"
done
doc=$root/usr/share/doc/veltribo
head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not machine-readable"
gzip -t "$doc/changelog.gz" || fail "no compressed changelog"
data=$root/usr/share/veltribo/data
# The data files, by the build's list of them (cmake/data_files.cmake), and no other file.
mapfile -t names <"$build/data-files.txt"
[ ${#names[@]} -gt 0 ] || fail "no data files named in $build/data-files.txt"
for f in "${names[@]}"; do
  cmp -s "$data/$f" "$build/data/$f" || fail "installed data file $f differs or is missing"
done
held=$(find "$data" -mindepth 1 -printf '%f\n' | sort)
[ "$held" = "$(printf '%s\n' "${names[@]}" | sort)" ] || fail "the data folder holds ${held//$'\n'/ }"

# Icons: RGBA PNGs of their folder's size.
for size in 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/veltribo.png
  [ -f "$icon" ] || fail "no $size icon"
  header=$(od -An -tx1 -j12 -N14 "$icon" | tr -d ' \n')
  printf -v want '49484452%08x%08x0806' "$size" "$size"  # IHDR, width, height, 8 bits, RGBA
  [ "$header" = "$want" ] || fail "icon $size: IHDR $header, wanted $want"
done
svg=$root/usr/share/icons/hicolor/scalable/apps/veltribo.svg
head -1 "$svg" | grep -q '^<svg xmlns="http://www.w3.org/2000/svg" .*viewBox="0 0 16 16"' || fail "no scalable icon"

entry=$root/usr/share/applications/veltribo.desktop
[ -f "$entry" ] || fail "no desktop entry"
grep -qx 'Icon=veltribo' "$entry" || fail "the entry names another icon"
grep -qx 'Type=Application' "$entry" || fail "not an application entry"
grep -qx 'Name=Veltribo' "$entry" || fail "the entry's name: $(grep '^Name=' "$entry")"
metainfo=$root/usr/share/metainfo/org.example.veltribo.metainfo.xml
[ -f "$metainfo" ] || fail "no AppStream metainfo"
grep -q '<launchable type="desktop-id">veltribo.desktop</launchable>' "$metainfo" || fail "metainfo: no launchable"
grep -q '<screenshot type="default">' "$metainfo" || fail "metainfo: no screenshot"
if command -v appstreamcli >/dev/null; then appstreamcli validate --no-net --pedantic "$metainfo" >/dev/null ||
  fail "metainfo: $(appstreamcli validate --no-net --pedantic "$metainfo")"; fi
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi

for page in veltribo veltribo-img; do
  [ -f "$root/usr/share/man/man6/$page.6.gz" ] || fail "no compressed manual page $page.6"
  man=$scratch/$page.6
  gzip -dc "$root/usr/share/man/man6/$page.6.gz" >"$man"
  grep -q '^\.TH [A-Z\\-]* 6 ' "$man" || fail "$page.6 is not in section 6"
  if command -v groff >/dev/null; then
    warnings=$(groff -man -Tutf8 -ww -z "$man" 2>&1)
    [ -z "$warnings" ] || fail "manual page $page.6: $warnings"
  fi
done
grep -qF 'integer\-scale' "$scratch/veltribo.6" || fail "the manual page lacks the window options"

# The desktop entry's command, with its installed paths under the scratch root,
# from a folder without data files: it must find them all the same.
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ -n "$exec_line" ] || fail "no Exec line"
moved=${exec_line//\"\/usr\//\"$root\/usr\/}
[ "$moved" != "$exec_line" ] || fail "Exec does not name the installed program: $exec_line"
mkdir "$scratch/play"
cd "$scratch/play"
status=0
eval "$moved --headless --frames 5 --seed 3 --trace t.jsonl" </dev/null >out.txt 2>err.txt || status=$?
[ "$status" -eq 0 ] || fail "the installed game ended with status $status: $(cat err.txt)"
[ "$(wc -l <t.jsonl)" -eq 6 ] || fail "wanted 6 trace lines (start-up and 5 passes), got $(wc -l <t.jsonl)"
[ -z "$(cat out.txt err.txt)" ] || fail "unexpected output: $(cat out.txt err.txt)"
# And the same game as the build tree's.
"$build/veltribo" --headless --frames 5 --seed 3 --data "$build/data" --trace built.jsonl </dev/null
cmp -s t.jsonl built.jsonl || fail "the installed game plays differently from the built one"
# The installed program finds its window module however the install was moved.
if command -v xvfb-run >/dev/null; then
  status=0
  # SDL and the libraries under it keep some memory to the end: not ours to free.
  ASAN_OPTIONS=detect_leaks=0 xvfb-run -a "$root/usr/games/veltribo" --mute --frames 5 --seed 3 --data "$build/data" --trace window.jsonl \
    </dev/null >out.txt 2>err.txt || status=$?
  [ "$status" -eq 0 ] || fail "the installed window ended with status $status: $(cat err.txt)"
  cmp -s window.jsonl built.jsonl || fail "the installed window plays differently from the built one"
fi
if command -v lintian >/dev/null; then
  # Errors and warnings fail; info and pedantic tags are shown.
  lintian -I --pedantic --tag-display-limit 0 "${debs[0]}" 2>&1 | grep -v 'root privileges' >"$scratch/lintian.txt" || true
  cat "$scratch/lintian.txt"
  if grep -qE '^[EW]:' "$scratch/lintian.txt"; then fail "lintian reports errors or warnings"; fi
fi
echo "1 passed, 0 failed"
