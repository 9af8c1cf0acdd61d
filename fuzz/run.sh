#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given seconds (default 60),
# starting from the seed corpus under fuzz/corpus. New inputs go to build-fuzz/corpus only.
#   bash fuzz/run.sh [seconds]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=$(nproc 2>/dev/null || echo 2)

CXX=${FUZZ_CXX:-clang++} cmake -S . -B build-fuzz -DINDEXPREP_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j "$jobs"
for target in parse_fields number_reply text_file real_field; do
  work=build-fuzz/corpus/$target
  mkdir -p "$work"
  cp -n fuzz/corpus/$target/* "$work"/ 2>/dev/null || true
  echo "== $target for ${seconds}s"
  build-fuzz/fuzz/${target}_fuzzer -max_total_time="$seconds" -max_len=200 -print_final_stats=1 \
    "$work" 2>&1 | grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|==|SUMMARY|#.*DONE)' || true
  # libFuzzer leaves crash-* files behind when a target fails; the run fails with them.
  if ls crash-* leak-* timeout-* >/dev/null 2>&1; then
    echo "fuzz target $target failed; the input is in $(ls crash-* leak-* timeout-* 2>/dev/null)"
    exit 1
  fi
done
