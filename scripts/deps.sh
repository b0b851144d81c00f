#!/usr/bin/env bash
# Installs the Debian packages that build, tests and benchmarks need; a quick no-op when all are there.
set -euo pipefail
PKGS=(
  build-essential clang cmake ninja-build ccache pkg-config mold
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite libsqlite3-dev libqt5svg5-dev
  libboost-dev libboost-date-time-dev libboost-regex-dev
  libbenchmark-dev
  libpoppler-qt5-dev poppler-utils
  libssl-dev
  qttranslations5-l10n libqt5svg5
  libxml2-utils xvfb xauth
  openbox xdotool x11-utils
  python3
)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
