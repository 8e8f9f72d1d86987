#!/usr/bin/env bash
# The suites that test the modules on their own, cross-built, under Wine.
. "$(dirname "$0")/common.sh"
for t in "$game"/tests/test_*.exe; do
  (cd "$check" && wine "$t" --gtest_brief=1) | tee -a "$check/out" ||
    { echo "${t#"$root"/} failed under Wine"; exit 1; }
done
grep -h '^\[  PASSED  \]' "$check/out" | awk '{ n += $4 } END { print "  " n " tests passed" }' | show
