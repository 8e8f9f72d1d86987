#!/usr/bin/env bash
# The README and docs/performance.md say how long bench/run_all.sh takes as
# the script itself reckons it (bench/run_all.sh --time), for the default
# minute-long flights and for 15-second ones.
. "$(dirname "$0")/../../scripts/strict.sh"
cd "$(dirname "$0")/../.."
fail() { echo "FAIL: $*"; exit 1; }
read -r whole bare < <(bench/run_all.sh --time)
read -r short _ < <(bench/run_all.sh --time 15)
# The docs' words wrap anywhere: one line each.
readme=$(tr '\n' ' ' <README.md | tr -s ' ') perf=$(tr '\n' ' ' <docs/performance.md | tr -s ' ')
wanted="about $whole minutes with the default minute-long flights ($bare without the Windows build under Wine)"
[[ $readme == *"$wanted"* ]] || fail "the README should say: $wanted"
wanted="about $short minutes with 15-second flights (\`bench/run_all.sh build/bench 15\`), about $whole with the default minute"
[[ $perf == *"$wanted"* ]] || fail "docs/performance.md should say: $wanted"
echo "the docs say how long bench/run_all.sh takes: $whole minutes ($bare without Wine), $short with 15-second flights"
