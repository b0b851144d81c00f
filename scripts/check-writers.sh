#!/usr/bin/env bash
# Lists every place in the program's sources that opens a file for writing outside the
# platform's whole-file writer (QOR::WholeFileWriter, QOR::FileSystemHelper::writeFile) and
# fails when there is one. Tests and benchmarks may write as they like.
set -euo pipefail
cd "$(dirname "$0")/.."

# The writers themselves, and the few files that are no whole file: "path|why".
allowed=(
  "platform/QorSdkCore/wholefilewriter.h|the whole-file writer"
  "platform/QorSdkCore/wholefilewriter.cpp|the whole-file writer"
  "platform/QorSdkCore/filesystemhelper.h|the whole-file writer"
  "platform/QorSdkCore/filesystemhelper.cpp|the whole-file writer"
  "platform/qorplatformapi512/rslog.cpp|the log grows line by line"
  "platform/kgui20/casefile/lockfile.cpp|a lock file, made exclusively"
  "platform/kgui20/dialogs/secretprotector.cpp|the key file: made exclusively with mode 600, synced, removed when short"
  "platform/kcore20/casefile/dateifabrik.cpp|the case file: its own temporary file, synced, then renamed"
  "services/bescheidpruefung/core/bescheidpruefungpdf.cpp|printer output in the private folder, then copied whole"
  "platform/kgui20/elster/qorelstertaxguiactions.cpp|the ELSTER printout in a temporary folder, then copied whole"
  "platform/kgui20/dataview/rsformprint.cpp|the printer dialog's proposed PDF name only; the printout's PDF goes through the whole-file writer"
  "resources/animationen/animationgenerator.cpp|a build tool: its own temporary file, then renamed"
)

pattern='QSaveFile|open\([^)]*(WriteOnly|ReadWrite|Append|Truncate)|O_WRONLY|O_RDWR|O_CREAT|QFile::copy|\.copy\(|setOutputFileName|ofstream|fopen\(|fwrite\(|freopen\('

found=0
while IFS= read -r hit; do
  file=${hit%%:*}
  line=${hit#*:}; line=${line#*:}
  skip=0
  for entry in "${allowed[@]}"; do
    [ "$file" = "${entry%%|*}" ] && skip=1 && break
  done
  # Memory buffers are no files.
  [[ $line =~ [Bb]uffer\.open\( ]] && skip=1
  # The writer's own copy.
  [[ $line =~ WholeFileWriter::copy ]] && skip=1
  if [ $skip -eq 0 ]; then
    echo "$hit"
    found=1
  fi
done < <(grep -rnE "$pattern" --include='*.cpp' --include='*.h' \
           --exclude-dir=build --exclude-dir='build-*' --exclude-dir=tests --exclude-dir=bench --exclude-dir=.git . \
           | sed 's|^\./||' | grep -vE '^[^:]+:[0-9]+:\s*//')

if [ $found -ne 0 ]; then
  echo "Files opened for writing outside QOR::WholeFileWriter / QOR::FileSystemHelper::writeFile (see above)." >&2
  exit 1
fi
echo "No writer outside the whole-file writer."
