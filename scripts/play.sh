#!/usr/bin/env bash
# Set-up, release build of the game and the companion services (tests and benchmarks are
# scripts/test.sh's), the services on a free loopback port, then the game pointed at them.
# Extra arguments go to the game; the services stop when the game ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target idlerpg idlerpg-services

# Addresses of the player's own choosing: no local services.
for arg in "$@"; do
  [ "$arg" = "--services" ] && exec build/release/idlerpg "$@"
done

# The services sign with the same key as the game: give them the game's config.
config=config/dev.json
prev=""
for arg in "$@"; do
  [ "$prev" = "--config" ] && config=$arg
  prev=$arg
done

log=$(mktemp -t idlerpg-services.XXXXXX)
build/release/devserver/idlerpg-services --port 0 --config "$config" >"$log" 2>&1 &
services=$!
trap 'kill "$services" 2>/dev/null || true; wait "$services" 2>/dev/null || true; rm -f "$log"' EXIT

url=""
for _ in $(seq 200); do
  url=$(sed -n 's/^idlerpg-services listening on //p' "$log")
  [ -n "$url" ] && break
  if ! kill -0 "$services" 2>/dev/null; then
    cat "$log" >&2
    exit 1
  fi
  sleep 0.05
done
if [ -z "$url" ]; then
  echo "play.sh: the companion services did not start" >&2
  exit 1
fi
build/release/idlerpg --services "$url" "$@"
