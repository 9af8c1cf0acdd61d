#!/usr/bin/env bash
# Fails on an include that points up a layer. The folders from the bottom: base (text helpers),
# platform (the one doorway to the system), records, peaks, indexing, run. A file may include
# its own folder and those below it; the unit tests beside the code may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(base platform records peaks indexing run)
rank_of() {
  local index
  for index in "${!layers[@]}"; do
    if [ "${layers[$index]}" = "$1" ]; then
      echo "$index"
      return
    fi
  done
  echo 99  # anything else of ours (tests, fuzz) stands above them all
}
found=0
for folder in "${layers[@]}"; do
  own=$(rank_of "$folder")
  for file in "$folder"/*.h "$folder"/*.cc; do
    case $file in *_test.cc | *'*'*) continue ;; esac
    while read -r included; do
      if [ "$(rank_of "${included%%/*}")" -gt "$own" ]; then
        echo "$file includes $included, a layer above its own"
        found=1
      fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
  done
done
if [ "$found" = 0 ]; then
  echo "every include points down: ${layers[*]}"
fi
exit "$found"
