#!/usr/bin/env bash
# The feature folders reach the program's window only through the platform's window classes:
# an include of a header of mainapp/ there makes the layers run both ways.
set -u
cd "$(dirname "$0")/.."
hits=$(grep -rn --include=*.cpp --include=*.h -E '#include[[:space:]]+"mainapp/' services datatakeover vezave inc mandverw autocategorization webstatistic devtools platform 2>/dev/null)
if [ -n "$hits" ]; then
  printf 'These feature or platform files include a header of mainapp/; give them what they need from the platform instead:\n%s\n' "$hits"
  exit 1
fi
echo "No feature or platform folder includes a header of mainapp/."
