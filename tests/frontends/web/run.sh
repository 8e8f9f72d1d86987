#!/usr/bin/env bash
# The browser tests: needs the site (scripts/web) and the native build.
# scripts/web --test builds both and runs this.
. "$(dirname "$0")/../../../scripts/strict.sh"
cd "$(dirname "$0")"
npm ci --no-audit --no-fund --silent
exec node --test web_test.mjs "$@"
