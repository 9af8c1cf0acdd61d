#!/usr/bin/env bash
# Times a full 256-peak conversion against starting a trivial process, so the figure does not
# depend on the machine: prints both times per run and their ratio. Not a test; nothing fails.
#   bash tests/benchmark.sh [program] [runs]
set -euo pipefail
program=$(realpath "${1:-build/indexprep}")
runs=${2:-500}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for i in $(seq 0 299); do
  printf '%d 1.0 %d.%03d\r\n' $((1000 - i)) $((5 + i / 3)) $((i * 37 % 1000))
done > many.pks

seconds() {  # seconds for $runs runs of the command in "$@"
  local start end
  start=$(date +%s.%N)
  for ((i = 0; i < runs; i++)); do "$@"; done
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}
convert() { printf '0.05\n\n\n\n' | "$program" many.pks >/dev/null; }
trivial() { printf '0.05\n\n\n\n' | /bin/true >/dev/null; }

convert
writes=$(wc -l < many.tre)
conversion=$(seconds convert)
baseline=$(seconds trivial)
printf 'runs: %d, peaks: 256, records in many.tre: %d\n' "$runs" "$writes"
awk -v c="$conversion" -v b="$baseline" -v n="$runs" 'BEGIN {
  printf "conversion: %.3f ms per run\ntrivial process: %.3f ms per run\nratio: %.2f\n",
         c * 1000 / n, b * 1000 / n, c / b }'
