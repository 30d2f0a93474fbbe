#!/usr/bin/env bash
# Set-up, sanitizer build of everything (game, services, tests, benchmarks; warnings are errors)
# and the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)"
ctest --preset asan -j "$(nproc)"
