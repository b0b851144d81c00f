#!/usr/bin/env bash
# Configures and builds into build/ (or $TELLUMAR_BUILD_DIR) with all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR="${TELLUMAR_BUILD_DIR:-build}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
# Builds in other folders (worktrees, a fresh clone) share the cache; only debug-info paths differ.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
# Depend mode takes the header list from the compiler instead of preprocessing every file a second time.
export CCACHE_DEPEND="${CCACHE_DEPEND:-1}"
# The tests' precompiled header is only cached with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# clang compiles this code in three quarters of gcc's time; CXX=g++ builds with gcc.
export CXX="${CXX:-clang++}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$BUILD_DIR" --parallel "${TELLUMAR_JOBS:-$(nproc)}" "$@"
