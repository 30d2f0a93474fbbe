#!/usr/bin/env bash
# Builds the Debian package: set-up, a release build installed under /usr, then CPack.
# Writes build/package/idlerpg_<version>_<arch>.deb and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j "$(nproc)" --target idlerpg idlerpg-services
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls "$build"/idlerpg_*.deb
