#!/usr/bin/env bash
# What a clean build and test run costs: clones the committed tree into a temporary folder and runs
# scripts/test.sh there, first with an empty compiler cache, then again in a second clone with the
# cache the first run filled. Prints wall and CPU time of each run, the build folder's size and the
# ten slowest steps of the cold build. Usage: bash scripts/buildcost.sh [--cold-only]
set -euo pipefail
cd "$(dirname "$0")/.."
SRC="$PWD"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/tellumar-buildcost.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export CCACHE_DIR="$WORK/ccache"
mkdir -p "$CCACHE_DIR"

run() { # <label> <clone folder>
  git clone -q "$SRC" "$2"
  ( cd "$2" && /usr/bin/time -f "%e %U %S" -o "$WORK/$1.time" bash scripts/test.sh >"$WORK/$1.log" 2>&1 ) || {
    echo "$1: scripts/test.sh failed, see the end of its output:"; tail -30 "$WORK/$1.log"; exit 1; }
  read -r wall user sys <"$WORK/$1.time"
  awk -v l="$1" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
    printf "%s: wall %.1f min, CPU %.1f min (user %.1f, system %.1f)\n", l, w/60, (u+s)/60, u/60, s/60 }'
  echo "$1: build folder $(du -sh "$2/build" | cut -f1)"
  grep -E "tests? (passed|failed)" "$WORK/$1.log" | tail -1
}

bash scripts/deps.sh
run cold "$WORK/cold"
echo "slowest steps of the cold build (seconds):"
awk -F'\t' 'NR > 1 { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$WORK/cold/build/.ninja_log" | sort -rn | head -10
awk -F'\t' 'NR > 1 { t = ($2 - $1) / 1000; all += t
  if ($4 ~ /\.so|\/tellumar$|tst_|bench_/ && $4 !~ /\.o$/) link += t
  else if ($4 ~ /_autogen/ && $4 !~ /\.o$/) moc += t }
  END { printf "step seconds: %.0f in all, %.0f links, %.0f moc/autogen\n", all, link, moc }' "$WORK/cold/build/.ninja_log"
[ "${1:-}" = "--cold-only" ] && exit 0
run warm "$WORK/warm"
