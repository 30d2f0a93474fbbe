#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, with AddressSanitizer and UBSan) and runs each for
# SECONDS (default 60). The corpus grows in build/fuzz/corpus/<target>, seeded from
# fuzz/fixtures/<target>; a finding stops with its input in build/fuzz/findings/. Copy such an
# input into fuzz/fixtures/<target>/ once mended: the tests run every fixture.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
scripts/setup.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" >build/fuzz/build.log 2>&1 || {
  tail -50 build/fuzz/build.log >&2
  exit 1
}
bin=build/fuzz/fuzz
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
mkdir -p build/fuzz/findings
failed=0
passed=0
for t in "${targets[@]}"; do
  corpus=build/fuzz/corpus/$t
  mkdir -p "$corpus"
  log=build/fuzz/$t.log
  if ASAN_OPTIONS=detect_leaks=1 "$bin/fuzz-$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t-" "$corpus" "fuzz/fixtures/$t" >"$log" 2>&1; then
    echo "fuzz $t: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" |
      grep -o '[0-9]*$') runs in ${seconds} s, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz $t: FINDING (see $log and build/fuzz/findings/)" >&2
    tail -30 "$log" >&2
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
