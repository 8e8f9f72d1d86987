#!/usr/bin/env bash
# Every shell script of the repository through shellcheck: the scripts, the
# benchmarks', the fuzzers', CI's, the tools' and the tests' own.
. "$(dirname "$0")/../../scripts/strict.sh"
cd "$(dirname "$0")/../.."
command -v shellcheck >/dev/null || { echo "needs shellcheck"; exit 77; }
mapfile -t scripts < <(git ls-files --cached --others --exclude-standard scripts bench fuzz tests tools .ci |
  while read -r f; do
    case $f in *.sh | scripts/* | .ci/run) echo "$f" ;; *) head -1 "$f" | grep -q '^#!.*sh' && echo "$f" ;; esac
  done || true)
[ ${#scripts[@]} -gt 10 ] || { echo "FAIL: found only ${#scripts[@]} scripts"; exit 1; }
shellcheck -x "${scripts[@]}"
echo "shellcheck: ${#scripts[@]} scripts clean"
