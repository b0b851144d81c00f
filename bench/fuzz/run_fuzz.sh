#!/usr/bin/env bash
# Runs the loader fuzz test (sanitizer-built where scripts/sanitize.sh has run) with many more inputs than CTest does, over several
# seeds. Usage: bash bench/fuzz/run_fuzz.sh [rounds per seed=20] [seeds=5]   (build first)
set -euo pipefail
cd "$(dirname "$0")/../.."
# The sanitized build (scripts/sanitize.sh) when there is one, else the normal build.
BUILD_DIR="${TELLUMAR_ASAN_DIR:-build-asan}"
[ -d "$BUILD_DIR" ] || BUILD_DIR="${TELLUMAR_BUILD_DIR:-build}"
EXE="$BUILD_DIR/tests/platform/fuzz/platform_fuzz_tst_loaderfuzz"
ROUNDS="${1:-20}"
SEEDS="${2:-5}"
[ -x "$EXE" ] || { echo "missing $EXE (run scripts/sanitize.sh or scripts/build.sh)"; exit 1; }
export QTEST_FUNCTION_TIMEOUT=86400000 QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1
for s in $(seq 1 "$SEEDS"); do
  seed=$((20201231 + s))
  start=$(date +%s)
  TELLUMAR_FUZZ_ROUNDS="$ROUNDS" TELLUMAR_FUZZ_SEED="$seed" "$EXE" -silent
  echo "seed $seed: $((ROUNDS * 1000)) inputs in $(( $(date +%s) - start )) s"
done
