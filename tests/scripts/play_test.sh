#!/usr/bin/env bash
# scripts/play runs the game from the folder it was started in, whichever way
# it finds its build: a relative key script is read, and relative outputs
# written, there (never in the repository).
#   play_test.sh BUILD_DIR   (the folder holding veltribo and data/)
. "$(dirname "$0")/../../scripts/strict.sh"
repo=$(cd "$(dirname "$0")/../.." && pwd) build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The build named by VELTRIBO_PLAY_BUILD, from a folder with a space in its name.
mkdir "$scratch/my flights"
cd "$scratch/my flights"
printf 'seed 5\n1 up\n20 right\n' >wasd.keys
mkdir shots
VELTRIBO_PLAY_BUILD=$build "$repo/scripts/play" --headless --keys wasd.keys --frames 40 \
  --record again.keys --screenshot shots/end.png >out.txt 2>&1 || fail "play: $(cat out.txt)"
[ -s again.keys ] || fail "the record is not in the caller's folder"
[ -s shots/end.png ] || fail "the screenshot is not in the caller's folder"
grep -q '^seed 5$' again.keys || fail "the key script read is not the caller's"
rm -f wasd.keys
status=0
VELTRIBO_PLAY_BUILD=$build "$repo/scripts/play" --headless --keys wasd.keys --frames 1 >out.txt 2>&1 || status=$?
[ "$status" = 2 ] || fail "a missing key script: status $status"
grep -q 'wasd.keys' out.txt || fail "a missing key script not named: $(cat out.txt)"

# Building: in the repository, and then back to the caller's folder. A copy of
# the script in a stand-in repository whose cmake and game only say where they ran.
fake=$scratch/repo
mkdir -p "$fake/scripts" "$fake/build/release" "$scratch/bin" "$scratch/caller"
cp "$repo/scripts/play" "$repo/scripts/strict.sh" "$fake/scripts/"
echo 'veltribo_ensure_packages() { :; }' >"$fake/scripts/deps.sh"
cat >"$scratch/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake in \$PWD" >>"$scratch/log"
STUB
cat >"$fake/build/release/veltribo" <<STUB
#!/usr/bin/env bash
echo "game in \$PWD: \$*" >>"$scratch/log"
STUB
chmod +x "$scratch/bin/cmake" "$fake/build/release/veltribo"
cd "$scratch/caller"
PATH=$scratch/bin:$PATH "$fake/scripts/play" --keys k.keys >/dev/null
expected="cmake in $fake
cmake in $fake
game in $scratch/caller: --data $fake/build/release/data --keys k.keys"
[ "$(cat "$scratch/log")" = "$expected" ] || fail "wanted:
$expected
got:
$(cat "$scratch/log")"
echo "scripts/play runs the game where it was started"
