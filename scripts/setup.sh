#!/usr/bin/env bash
# Installs the Debian packages the game builds, runs and tests with. Quiet and idempotent: one
# dpkg-query when everything is there; otherwise one line naming what it installs, apt-get's
# output in a log file (shown only when it fails) and one line when done.
set -euo pipefail

# Every Debian package the project needs, in one place: add new ones here.
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libcpp-httplib-dev libcli11-dev
  libmicrohttpd-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev fonts-noto-cjk
  clang libclang-rt-dev
  libdbus-1-dev dbus
  xvfb xauth x11-utils openbox wmctrl hyperfine parallel desktop-file-utils appstream
)

# One query for the lot; packages dpkg has never heard of print nothing and count as missing.
installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "installed" { print $1 }' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qxF "$p" <<<"$installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    echo "setup.sh: need root or sudo to install: ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi

log=$(mktemp "${TMPDIR:-/tmp}/idlerpg-setup.XXXXXX.log")
echo "setup.sh: installing ${missing[*]}"
# sudo drops the caller's environment: the frontend setting goes through env.
apt=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -o Dpkg::Use-Pty=0)
if ! { "${apt[@]}" update && "${apt[@]}" install --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1 </dev/null; then
  cat "$log" >&2
  echo "setup.sh: apt-get failed; its output is above and in $log" >&2
  exit 1
fi
rm -f "$log"
echo "setup.sh: installed ${#missing[@]} packages"
