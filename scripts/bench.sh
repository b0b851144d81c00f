#!/usr/bin/env bash
# Builds and runs the benchmarks in bench/ one after the other, each headless and bounded in time,
# and prints what each one prints (its figures beside their targets).
# Usage: bash scripts/bench.sh [name ...]   (names as in bench/*/CMakeLists.txt, e.g. bench_overview;
#        none: all). TELLUMAR_BENCH_TIMEOUT (seconds, default 600) bounds each run.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${TELLUMAR_BUILD_DIR:-build}"
TIMEOUT="${TELLUMAR_BENCH_TIMEOUT:-600}"

all=()
for cmake in bench/*/CMakeLists.txt; do
  for name in $(grep -o 'tellumar_add_bench([A-Za-z0-9_]*' "$cmake" | sed 's/tellumar_add_bench(//'); do
    all+=("$name")
  done
done
if [ "$#" -gt 0 ]; then
  chosen=("$@")
  for name in "${chosen[@]}"; do
    printf '%s\n' "${all[@]}" | grep -qx "$name" || { echo "unknown bench: $name (known: ${all[*]})"; exit 2; }
  done
else
  chosen=("${all[@]}")
fi

bash scripts/build.sh --target "${chosen[@]}"

export QT_QPA_PLATFORM=offscreen
failed=()
for name in "${chosen[@]}"; do
  exe=$(find "$BUILD_DIR/bench" -type f -name "$name" -perm -u+x | head -1)
  echo "=== $name"
  if [ -z "$exe" ]; then
    echo "missing: $name was not built"
    failed+=("$name")
    continue
  fi
  start=$(date +%s)
  rc=0
  timeout "$TIMEOUT" "$exe" || rc=$?
  echo "--- $name: exit code $rc after $(( $(date +%s) - start )) s"
  if [ "$rc" -ne 0 ]; then
    failed+=("$name")
  fi
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "benches that did not end with 0: ${failed[*]}"
  exit 1
fi
