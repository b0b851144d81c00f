#!/usr/bin/env bash
# Copies the Breeze icons that resources/icons/icons.txt names into resources/icons/breeze (a small
# and a large drawing of each) with the theme's licence, and writes resources/breeze.qrc.
# Run after editing the table; the copied files are committed, so building needs no icon theme.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
theme=/usr/share/icons/breeze
if [ ! -d "$theme" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends breeze-icon-theme
fi
out="$root/resources/icons/breeze"
rm -rf "$out"
mkdir -p "$out/16" "$out/32"

# The first drawing of the name in the size order given; symbolic and @2x folders are left out.
pick() {
  local name=$1; shift
  local size ctx
  for size in "$@"; do
    for ctx in actions places status mimetypes devices apps emblems categories preferences applets; do
      if [ -e "$theme/$ctx/$size/$name.svg" ]; then
        readlink -f "$theme/$ctx/$size/$name.svg"
        return 0
      fi
    done
  done
  return 1
}

missing=0
names=$(grep -vE '^[[:space:]]*(#|$)' "$root/resources/icons/icons.txt" | sed -E 's/^[^=]*=[[:space:]]*//; s/[[:space:]]+$//' | grep -v '^$' | sort -u)
for n in $names; do
  small=$(pick "$n" 16 22 24 32 48 64 96 128) || { echo "icons: $n is not in the Breeze theme" >&2; missing=1; continue; }
  large=$(pick "$n" 32 48 64 96 128 22 24 16)
  cp "$small" "$out/16/$n.svg"
  cmp -s "$small" "$large" || cp "$large" "$out/32/$n.svg"
done
[ "$missing" -eq 0 ] || exit 1

cp /usr/share/doc/breeze-icon-theme/copyright "$out/COPYRIGHT"
cp /usr/share/common-licenses/LGPL-3 "$out/COPYING.LGPL-3"
cp /usr/share/common-licenses/GPL-3 "$out/COPYING.GPL-3"

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '<!-- Written by scripts/icons.sh from resources/icons/icons.txt. -->'
  echo '<qresource prefix="/">'
  echo '    <file>icons/icons.txt</file>'
  (cd "$root/resources" && find icons/breeze -type f | LC_ALL=C sort | sed 's|^|    <file>|; s|$|</file>|')
  echo '</qresource>'
  echo '</RCC>'
} >"$root/resources/breeze.qrc"
echo "icons: $(find "$out" -name '*.svg' | wc -l) drawings, $(du -sk "$out" | cut -f1) KB in $out"
