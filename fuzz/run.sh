#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60),
# starting from the seed corpus under fuzz/corpus. New inputs go to build-fuzz/corpus only, and
# an input that makes a target fail to build-fuzz/artifacts, never into the work tree.
#   bash fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)

CXX=${FUZZ_CXX:-clang++} cmake -S . -B build-fuzz -DINDEXPREP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DINDEXPREP_WERROR="${INDEXPREP_WERROR:-OFF}"
cmake --build build-fuzz -j "$jobs"
for target in parse_fields number_reply text_file real_field listings export xml_patterns \
  text_patterns peak_search; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  cp -n fuzz/corpus/$target/* "$work"/ 2>/dev/null || true
  echo "== $target for ${seconds}s"
  artifacts=build-fuzz/artifacts/$target
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  # A listing's cell stands a few lines below its heading.
  max_len=200
  [ "$target" = listings ] && max_len=1200
  # A pattern's file is a few elements of markup, or a zip archive of them, before its points;
  # a RAW1.01 file's header alone is 712 bytes.
  [ "$target" = xml_patterns ] && max_len=4096
  [ "$target" = text_patterns ] && max_len=4000
  # A pattern of some thousand points, two bytes each, holds lines and the spaces between them.
  [ "$target" = peak_search ] && max_len=8000
  # A slow input is a fault too: the checks of a cell are bounded whatever its edges.
  build-fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -max_len="$max_len" -timeout=10 \
    -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$work" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|==|SUMMARY|#.*DONE)' || true
  # libFuzzer writes crash-*, leak-* or timeout-* there when the target fails.
  if [ -n "$(ls -A "$artifacts")" ]; then
    echo "fuzz target $target failed; the input is in $artifacts/$(ls "$artifacts" | head -1)"
    exit 1
  fi
done
