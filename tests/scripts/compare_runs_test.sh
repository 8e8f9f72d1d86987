#!/usr/bin/env bash
# scripts/compare-runs against a build that differs on its middle flight only:
# the flights before and after it are each told identical, the middle one
# differs, and the status says that one did.
#   compare_runs_test.sh VELTRIBO DATA_DIR
. "$(dirname "$0")/../../scripts/strict.sh"
veltribo=$(realpath "$1") data=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# The same program, but another seed for tests/data/flight.keys.
cat >"$scratch/other" <<WRAP
#!/usr/bin/env bash
case "\$*" in *flight.keys*) exec "$veltribo" "\$@" --seed 3 ;; esac
exec "$veltribo" "\$@"
WRAP
chmod +x "$scratch/other"
status=0
"$(dirname "$0")/../../scripts/compare-runs" "$veltribo" "$scratch/other" "$data" >"$scratch/out" || status=$?
fail() { echo "FAIL: $*"; cat "$scratch/out"; exit 1; }
[ "$status" = 1 ] || fail "status $status, wanted 1"
grep -q '^play: identical' "$scratch/out" || fail "the first flight is not told identical"
grep -q '^flight: trace differs' "$scratch/out" || fail "the middle flight is not told different"
grep -q '^flight: identical' "$scratch/out" && fail "the middle flight is told identical"
grep -q '^fire: identical' "$scratch/out" || fail "the flight after a different one is not told identical"
echo "compare-runs tells each flight on its own"
