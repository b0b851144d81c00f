#!/usr/bin/env bash
# Runs the user journeys (CTest label "journey") under Xvfb and keeps their screenshots.
# Usage: scripts/journeys.sh [folder for the screenshots]   (default: build/journey-shots)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TELLUMAR_BUILD_DIR:-$root/build}
out=$(mkdir -p "${1:-$build/journey-shots}" && cd "${1:-$build/journey-shots}" && pwd)
[ -d "$build/tests/journeys" ] || { echo "Bitte zuerst bauen: bash scripts/build.sh" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run fehlt: sudo apt-get install -y xvfb" >&2; exit 1; }
rm -f "$out"/*.png
status=0
for t in "$build"/tests/journeys/journeys_tst_*; do
  [ -f "$t" ] && [ -x "$t" ] || continue
  echo "== $(basename "$t")"
  TELLUMAR_JOURNEY_SHOTS="$out" TELLUMAR_RESOURCES="$build/resources" TELLUMAR_PROGRAM_DIR="$build" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$t" || status=1
done
echo "Bildschirmfotos in $out:"
ls "$out"
exit $status
