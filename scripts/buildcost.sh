#!/usr/bin/env bash
# What a clean build and test run costs: clones the committed tree into a temporary folder and runs
# scripts/test.sh there, first with an empty compiler cache, then again in a second clone with the
# cache the first run filled (a cache is used only with -DTELLUMAR_CCACHE=ON). Prints wall and CPU
# time of each run, the build folder's size and the ten slowest steps of the cold build.
# Usage: bash scripts/buildcost.sh [--cold-only]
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
# A step with several outputs stands once per output in .ninja_log: count it once.
steps() { awk -F'\t' 'NR > 1 && !seen[$1 "-" $2 "-" $3]++ { printf "%.1f\t%s\n", ($2 - $1) / 1000, $4 }' "$WORK/cold/build/.ninja_log"; }
echo "slowest steps of the cold build (seconds):"
steps | sort -rn > "$WORK/steps.txt"
head -10 "$WORK/steps.txt"
awk -F'\t' '{ all += $1
  if ($2 ~ /\.o$/) comp += $1; else if ($2 ~ /_autogen/) moc += $1; else link += $1 }
  END { printf "step seconds: %.0f in all, %.0f compiling, %.0f moc/autogen, %.0f linking and other\n", all, comp, moc, link }' "$WORK/steps.txt"
[ "${1:-}" = "--cold-only" ] && exit 0
run warm "$WORK/warm"
