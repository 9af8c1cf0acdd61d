#!/usr/bin/env bash
# Times a full 256-peak conversion against the floor it stands on: a static C program that
# makes exactly the program's system calls again, with the same bytes and in the same order,
# built from an strace of the run. The two take turns, so both meet the same machine, and the
# ratio is printed. Then 1,000 small peak files converted by one batch run against a shell loop
# of 1,000 piped dialogue runs, and against one copy of the files they write (the writes alone),
# in turns. Not a test; nothing fails. Needs strace, python3 and gcc.
#   bash tests/benchmark.sh [program] [runs] [rounds]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-build/indexprep}")
runs=${2:-2000}
rounds=${3:-3}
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

# 1,000 peak files of 11 peaks each, converted three ways in turns; the best round of each.
mkdir many
for i in $(seq 1000); do
  for j in $(seq 0 10); do
    printf '%d 1.0 %d.%03d\r\n' $((100 - j * 7)) $((20 + j * 5)) $(((i * 37 + j * 101) % 1000))
  done > "many/s$i.pks"
done
# Each way in turns, the best of the rounds kept; python3 times them.
python3 - "$program" "$rounds" <<'PYTHON'
import glob, os, shutil, subprocess, sys, time
program, rounds = sys.argv[1], int(sys.argv[2])
names = sorted(glob.glob("many/*.pks"))
def batch_run():
    subprocess.run([program, "-b", "-s", "0.05"] + names, stdout=subprocess.DEVNULL, check=True)
def dialogue_loop():
    loop = "for f in many/*.pks; do printf '0.05\\n\\n\\n\\n' | \"$0\" \"$f\"; done"
    subprocess.run(["sh", "-c", loop, program], stdout=subprocess.DEVNULL, check=True)
def copy_outputs():
    shutil.rmtree("copied", ignore_errors=True)
    os.mkdir("copied")
    subprocess.run("cp many/*.tre many/*.ito many/*.dic copied/", shell=True, check=True)
best = {}
for _ in range(rounds):
    for way in (batch_run, dialogue_loop, copy_outputs):
        start = time.perf_counter()
        way()
        best[way] = min(best.get(way, float("inf")), time.perf_counter() - start)
print(f"1000 peak files, best of {rounds} rounds: one batch run {best[batch_run]:.3f} s, "
      f"a loop of 1000 piped dialogue runs {best[dialogue_loop]:.3f} s "
      f"({best[dialogue_loop] / best[batch_run]:.1f} times the batch run); "
      f"copying the 3000 files written {best[copy_outputs]:.3f} s "
      f"(the batch run takes {best[batch_run] / best[copy_outputs]:.2f} times that)")
PYTHON
