#!/usr/bin/env bash
# Balance sweep: N autoplayed players (seeds 1..N) for DAYS simulated days, each in its own data
# folder against one companion service, run by GNU parallel; then sweep.csv, sweep.png and the
# table of hours to chapters 5, 10, 20 and 30 at the 10th, 50th and 90th percentile.
#
#   scripts/sweep.sh N DAYS [--jobs J] [--out DIR] [--sshlogin LOGINS]
#
# Every run keeps its report, chart and log in DIR/run-<seed>/ (default DIR: sweep/). A run that
# fails is named at the end; the others go on. --sshlogin is handed to GNU parallel to spread the
# runs over other machines (each needs the game installed, e.g. from scripts/package.sh's .deb, at
# the same path, and the services' address must answer there: give --services-url for a service
# all of them reach).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/sweep.sh N DAYS [--jobs J] [--out DIR] [--sshlogin LOGINS] [--services-url URL]" >&2; exit 2; }
[ $# -ge 2 ] || usage
players=$1 days=$2
shift 2
[[ $players =~ ^[1-9][0-9]*$ && $days =~ ^[0-9]+([.][0-9]+)?$ ]] || usage
jobs=$(nproc) out=sweep ssh=() url=""
while [ $# -gt 0 ]; do
  case $1 in
    --jobs) [ $# -ge 2 ] || usage; jobs=$2; shift 2 ;;
    --out) [ $# -ge 2 ] || usage; out=$2; shift 2 ;;
    --sshlogin) [ $# -ge 2 ] || usage; ssh=(--sshlogin "$2"); shift 2 ;;
    --services-url) [ $# -ge 2 ] || usage; url=$2; shift 2 ;;
    *) usage ;;
  esac
done

scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target idlerpg idlerpg-services idlerpg-sweep
bin=$PWD/build/release
mkdir -p "$out"
out=$(cd "$out" && pwd)

# One companion service for every run, its time pinned so each seed gives the same run again.
if [ -z "$url" ]; then
  log="$out/services.log"
  "$bin/devserver/idlerpg-services" --port 0 --time-ms 1766448000000 >"$log" 2>&1 &
  services=$!
  trap 'kill "$services" 2>/dev/null || true; wait "$services" 2>/dev/null || true' EXIT
  for _ in $(seq 200); do
    url=$(sed -n 's/^idlerpg-services listening on //p' "$log")
    [ -n "$url" ] && break
    kill -0 "$services" 2>/dev/null || { cat "$log" >&2; exit 1; }
    sleep 0.05
  done
  [ -n "$url" ] || { echo "sweep.sh: the companion services did not start" >&2; exit 1; }
fi

seconds=$(awk -v d="$days" 'BEGIN { printf "%d", d * 86400 }')
echo "sweep.sh: $players players x $days days on $jobs jobs into $out"
start=$(date +%s)
# Each run: its own data folder; report, chart and log beside it.
set +e
seq 1 "$players" | parallel --jobs "$jobs" "${ssh[@]}" --joblog "$out/joblog.txt" \
  "rm -rf '$out'/run-{} && mkdir -p '$out'/run-{}/data && '$bin/idlerpg' --headless \
   --services '$url' --seed {} --data-dir '$out'/run-{}/data --autoplay --simulate $seconds \
   --report '$out'/run-{}/report.json --report-png '$out'/run-{}/report.png \
   >'$out'/run-{}/log.txt 2>&1"
failed=$?
set -e
echo "sweep.sh: runs took $(( $(date +%s) - start )) s"
if [ "$failed" -ne 0 ]; then
  # A job's sequence number is its seed (the seeds go in as 1..N).
  awk -v out="$out" 'NR > 1 && ($7 != 0 || $8 != 0) {
    print "sweep.sh: the run of seed " $1 " failed (exit " $7 ", signal " $8 "): " out "/run-" $1 "/log.txt"
  }' "$out/joblog.txt" >&2
fi
"$bin/tools/sweep/idlerpg-sweep" "$out"
echo "sweep.sh: $out/sweep.csv, $out/sweep.png, $out/sweep.txt"
