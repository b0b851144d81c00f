#!/usr/bin/env bash
# Starts the program on a fresh home under a virtual X server (1600 x 1000) and takes screenshots of
# the start center, the main window after "Neu", the booking overview with a row's input dialogs, the
# notice check, the tax gauge, the what-if mode with its gauge and its end question, the membership-fee
# base, the tax slider, the ElsterFormular takeover page and the sample cases.
# Usage: scripts/screenshots.sh [--readme] [folder]   (default: build/screenshots)
# --readme also copies the booking overview over the main window to docs/screenshot.png, the README picture.
# The clicks are screen positions of that layout; a window that does not appear ends the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
readme=0
if [ "${1:-}" = "--readme" ]; then readme=1; shift; fi
build=${TELLUMAR_BUILD_DIR:-$root/build}
out=$(mkdir -p "${1:-$build/screenshots}" && cd "${1:-$build/screenshots}" && pwd)
[ -x "$build/tellumar" ] || { echo "Bitte zuerst bauen: bash scripts/build.sh" >&2; exit 1; }

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
command -v import >/dev/null || need+=(imagemagick)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

work=$(mktemp -d)
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
display=:$(( (RANDOM % 400) + 200 ))
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
app=""
cleanup() {
  if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

# The whole screen, each window read on its own: reading the root window alone misses the
# contents of windows mapped over others on this server.
shot() { sleep "${2:-1}"; import -window root "$out/$1.png"; echo "  $1.png"; }
# Polls for the window: a search that waits (--sync) can fail on an X error while menus and
# dialogs come and go, which ended the run without a word.
wait_window() {
  for _ in $(seq 300); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Fenster \"$1\" erscheint nicht" >&2
  exit 1
}
trap 'echo "Abbruch in Zeile $LINENO" >&2' ERR
click() { xdotool mousemove "$1" "$2" click 1; }

# A bank export in the program's CSV format, imported below so that the overview has bookings.
cat >"$work/home/konto.csv" <<'CSV'
Datum;Betrag;Empfänger/Auftraggeber;Verwendungszweck;IBAN;BIC
02.01.2019;-84,00;Stadtwerke Musterstadt;Strom Januar;DE02120300000000202051;BYLADEM1001
15.01.2019;-850,00;Hausverwaltung Lind;Miete Januar;DE12500105170648489890;INGDDEFFXXX
31.01.2019;2.650,00;Firma Beispiel GmbH;Gehalt Januar;DE89370400440532013000;COBADEFFXXX
05.02.2019;-120,00;Caritas;Spende;DE44500105175407324931;INGDDEFFXXX
20.03.2019;-310,00;Malermeister Kurz;Handwerkerleistung Rechnung 2019-114;DE27100777770209299700;
CSV

rm -f "$out"/*.png
HOME="$work/home" XDG_RUNTIME_DIR="$work/run" LANG=de_DE.UTF-8 "$build/tellumar" >"$work/tellumar.out" 2>&1 &
app=$!

echo "Bildschirmfotos in $out:"
# The start-up login of the cloud account comes first on a fresh home; "Abbrechen" declines it.
wait_window '^Anmelden$'
shot 00-anmeldung
xdotool key Escape
shot 01-startcenter
click 778 135                      # "Neu"
wait_window 'Tellumar 2020'
shot 02-hauptfenster 3
click 625 112                      # Banking: more commands
sleep 1.5
click 734 238                      # "CSV-Buchungen importieren"
wait_window '^CSV-Datei'
sleep 1
xdotool type --delay 20 konto.csv  # the file chooser opens in the home
xdotool key Return
wait_window 'erfolgreich'
sleep 1
xdotool key Return
sleep 1
click 625 112
sleep 1.5
click 734 213                      # "Übersicht der Buchungen"
wait_window 'Buchungs'   # the X window name is Latin-1: no umlauts in patterns
shot 03-buchungsuebersicht 2
click 1313 338                     # "›" of the first booking: the input dialogs that fit it
shot 03b-zur-eingabemaske 1.5
xdotool key Escape
sleep 0.5
xdotool key Escape
sleep 1
click 410 111                      # "Steuerbescheid prüfen"
shot 04-bescheidpruefung 3
xdotool key Escape
sleep 1
click 1003 89                      # "Berechnung": its menu
sleep 1
xdotool key Down Return          # "Steuertacho"
shot 05-steuertacho 2
click 1471 606                     # "Planspielmodus einschalten"
sleep 2
click 81 274                       # "Arbeitslohn"
sleep 1.5
click 800 308                      # "Bruttoarbeitslohn" (below the what-if hint)
sleep 0.5
xdotool type --delay 30 40000
xdotool key Return
sleep 1
click 1003 89
sleep 1
xdotool key Down Return
shot 06-steuertacho-planspiel 2
click 1480 699                     # "Planspielmodus beenden"
shot 07-planspiel-beenden 2
click 790 407                      # "Verwerfen der Planspiel-Daten"
shot 08-nach-verwerfen 2
click 800 288                      # "Bruttoarbeitslohn", now for real
sleep 0.5
xdotool type --delay 30 40000
xdotool key Return
sleep 1
click 835 112                      # Verband: more commands
sleep 1.5
click 930 188                      # "Bemessungsgrundlage"
shot 09-bemessungsgrundlage 2
click 1122 905                     # "Schließen"
sleep 1
click 85 733                       # "Steuererklärung optimieren" > "Werbungskosten"
sleep 1.5
xdotool mousemove 1420 444 mousedown 1; sleep 0.3
xdotool mousemove 1470 446; sleep 0.3
xdotool mousemove 1530 446; sleep 0.3
xdotool mouseup 1
shot 10-steuerschieber 1.5
click 33 53                        # "Datei": the start center of the case
sleep 2
click 852 263                      # "Datenübernahme"
sleep 2
click 481 302                      # "ElsterFormular"
shot 11-elsterformular 1.5
xdotool key Escape
sleep 1
click 903 199                      # "Öffnen"
sleep 2
click 460 260                      # "Musterfälle"
shot 12-musterfaelle 1.5
xdotool key Escape
grep -h "Symbol ohne Bild" "$work/home/.local/share/Tellumar/home/tellumar.log" 2>/dev/null | sed 's/^/  Log: /' || true
if [ "$readme" -eq 1 ]; then cp "$out/03-buchungsuebersicht.png" "$root/docs/screenshot.png"; echo "  -> docs/screenshot.png"; fi
