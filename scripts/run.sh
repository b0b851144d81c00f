#!/usr/bin/env bash
# Builds and starts the program. Without a display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target tellumar
BUILD_DIR="${TELLUMAR_BUILD_DIR:-build}"
# Qt wants a private runtime folder; a bare session (or xvfb-run) has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  XDG_RUNTIME_DIR="$(mktemp -d)"
  chmod 700 "$XDG_RUNTIME_DIR"
  export XDG_RUNTIME_DIR
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$BUILD_DIR/tellumar" "$@"
fi
exec "$BUILD_DIR/tellumar" "$@"
