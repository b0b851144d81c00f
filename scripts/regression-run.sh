#!/bin/bash
# Runs one named regression run of tests.conf headless, over a copy of the fixtures, in a home
# of its own; shows its test log and checks the exit code and the log text the entry expects.
#   scripts/regression-run.sh <tellumar> <fixtures folder> <name>
# An entry of tests.conf: name | exit code | sub-mode | case files | text the log must hold
#   [| further switches | file that must exist afterwards]; %CASES% stands for the copy's folder,
#   the exit code "absturz" for a run that ends by a crash (any code but 0 and 1).
set -u
prog=$1
fixtures=$2
name=$3
trim() { local s=$1; s=${s#"${s%%[![:space:]]*}"}; s=${s%"${s##*[![:space:]]}"}; printf '%s' "$s"; }
line=
while IFS= read -r l; do
  case $l in \#*|'') continue ;; esac
  [ "$(trim "${l%%|*}")" = "$name" ] && { line=$l; break; }
done < "$fixtures/tests.conf"
[ -n "$line" ] || { echo "Kein Eintrag \"$name\" in $fixtures/tests.conf" >&2; exit 2; }
IFS='|' read -r _ expected submode files mustlog extra mustfile <<< "$line"
expected=$(trim "$expected"); submode=$(trim "$submode"); files=$(trim "$files"); mustlog=$(trim "${mustlog:-}")
extra=$(trim "${extra:-}"); mustfile=$(trim "${mustfile:-}")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/cases" "$work/home" && mkdir -m 700 "$work/run"
cp -r "$fixtures/." "$work/cases/"
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
log="$work/test.log"
read -r -a cases <<< "$files"
read -r -a switches <<< "${extra//%CASES%/$work/cases}"
"$prog" -TEST=Regression -IOTEST "-SUBMODE=$submode" "-TESTDATAROOTDIR=$work/cases" "-LOG=$log" "${switches[@]}" "${cases[@]}"
rc=$?
[ -f "$log" ] && cat "$log"
status=0
if [ "$expected" = absturz ]; then
  if [ "$rc" = 0 ] || [ "$rc" = 1 ]; then
    echo "Lauf \"$name\": Exit-Code $rc, erwartet ein Absturz" >&2
    status=1
  fi
elif [ "$rc" != "$expected" ]; then
  echo "Lauf \"$name\": Exit-Code $rc, erwartet $expected" >&2
  status=1
fi
if [ -n "$mustlog" ] && ! grep -qF -- "$mustlog" "$log" 2>/dev/null; then
  echo "Lauf \"$name\": Protokoll enthält nicht \"$mustlog\"" >&2
  status=1
fi
if [ -n "$mustfile" ] && [ ! -s "$work/cases/$mustfile" ]; then
  echo "Lauf \"$name\": Datei $mustfile fehlt oder ist leer" >&2
  status=1
fi
exit $status
