#!/usr/bin/env bash
# Set-up, sanitizer build of everything (game, services, tests, benchmarks; warnings are errors)
# and the whole test suite, in a temp folder of its own that must be empty afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/idlerpg-test.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
TMPDIR=$tmp ctest --preset asan -j "$(nproc)"
left=$(ls -A "$tmp")
if [ -n "$left" ]; then
  echo "test.sh: the tests left this in the temp folder:" $left >&2
  exit 1
fi
