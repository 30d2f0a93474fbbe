#!/usr/bin/env bash
# ThreadSanitizer over the code that runs threads: the save's backup thread (engine/sqlite), the
# companion services (devserver/, started by the tests as their own process, also built with
# ThreadSanitizer, and in process as the game's embedded services), the layouts and models
# parsed ahead at start-up, and the painter's start-up threads (made ahead, pictures stretched in
# bands, the font warmed, layer storage touched ahead). Any report fails the run.
# Usage: scripts/tsan.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-4}
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/idlerpg-tsan.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
export TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
TMPDIR=$tmp build/tsan/idlerpg_tests \
  --gtest_filter='SqliteBackups*:SqlitePrefs*:SaveCommands*:CompanionServices*:*BadAnswers*:Http.*:EmbeddedServices*:Resources.Prefetched*:SdlWindow.PainterMadeAhead*:Art.*:TextLayout*:Layers.OnlyTheTopMostBackdropDims' \
  --gtest_brief=1
