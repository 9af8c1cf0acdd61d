#!/usr/bin/env bash
# Times a full 256-peak conversion against the floor it stands on: a static C program that
# makes exactly the program's system calls again, with the same bytes and in the same order,
# built from an strace of the run. The two take turns, so both meet the same machine, and the
# ratio is printed. Not a test; nothing fails. Needs strace, python3 and gcc.
#   bash tests/benchmark.sh [program] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-build/indexprep}")
runs=${2:-2000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for i in $(seq 0 299); do
  printf '%d 1.0 %d.%03d\r\n' $((1000 - i)) $((5 + i / 3)) $((i * 37 % 1000))
done > many.pks
printf '0.05\n\n\n\n' > answers

"$program" many.pks < answers > /dev/null  # the output files exist, as in every later run
strace -xx -s 1000000 -o trace "$program" many.pks < answers > /dev/null
python3 "$top/tests/benchmark/replay.py" trace > replay.c
gcc -O2 -static -o replay replay.c
gcc -O2 -o side_by_side "$top/tests/benchmark/side_by_side.c"
if ! cmp -s <("$program" many.pks < answers) <(./replay < answers); then
  echo "the replay does not write what the program writes" >&2
  exit 1
fi
printf 'runs: %d each, peaks: 256, system calls replayed: %d\n' "$runs" "$(grep -cE '^(read|write|openat|close|newfstatat|ftruncate|getcwd|rt_sigaction)\(' trace)"
./side_by_side "$runs" answers "$program" ./replay many.pks
