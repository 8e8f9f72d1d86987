#!/usr/bin/env bash
# The end-to-end tables of outputs, bad input, settings and headless runs
# (tests/e2e), run against the Windows program; the cases that cannot apply
# there skip with the reason.
. "$(dirname "$0")/common.sh"
linux_build veltribo_data test_e2e
VELTRIBO_PROGRAM=$wrapper VELTRIBO_PROGRAM_IS_WINDOWS=1 build/release/tests/test_e2e | tee "$check/out"
grep -E '^\[  (PASSED  |SKIPPED )\] [0-9]+ tests?' "$check/out" | tail -2 |
  sed 's/^/  /; s/, listed below:/ (each with its reason in the log)/' | show
