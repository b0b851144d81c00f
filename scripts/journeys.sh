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
journey() { # <program> [<test of a grouped program>]
  echo "== ${2:-$(basename "$1")}"
  TELLUMAR_JOURNEY_SHOTS="$out" TELLUMAR_RESOURCES="$build/resources" TELLUMAR_PROGRAM_DIR="$build" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1600x1000x24" "$@" || status=1
}
# The journeys are compiled into programs of several (tests/tests_journey_*): each runs the one it
# is named; --list names them all.
for t in "$build"/tests/tests_journey_*; do
  [ -f "$t" ] && [ -x "$t" ] || continue
  case "$t" in *.cpp) continue ;; esac
  for name in $("$t" --list); do journey "$t" "$name"; done
done
echo "Bildschirmfotos in $out:"
ls "$out"
exit $status
