#!/usr/bin/env bash
# Fails on an include that points up a layer. The folders from the bottom: base (text helpers),
# platform (the one doorway to the system), records, peaks and patterns side by side, then
# indexing, cells and search side by side, then run. A file may include its own folder and those below it, never one beside it;
# the unit tests beside the code may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(base platform records peaks patterns indexing cells search run)
declare -A rank=([base]=0 [platform]=1 [records]=2 [peaks]=3 [patterns]=3 [indexing]=4 [search]=4 [cells]=4 [run]=5)
rank_of() {
  echo "${rank[$1]:-99}"  # anything else of ours (tests, fuzz) stands above them all
}
found=0
for folder in "${layers[@]}"; do
  own=$(rank_of "$folder")
  for file in "$folder"/*.h "$folder"/*.cc; do
    case $file in *_test.cc | *'*'*) continue ;; esac
    while read -r included; do
      included_folder=${included%%/*}
      if [ "$(rank_of "$included_folder")" -gt "$own" ] ||
        { [ "$(rank_of "$included_folder")" = "$own" ] && [ "$included_folder" != "$folder" ]; }; then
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
