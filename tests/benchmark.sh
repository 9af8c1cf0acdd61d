#!/usr/bin/env bash
# Times a full 256-peak conversion against the floor it stands on: a static C program that
# makes exactly the program's system calls again, with the same bytes and in the same order,
# built from an strace of the run. The two take turns, so both meet the same machine, and the
# ratio is printed. Then 1,000 small peak files converted by one batch run against a shell loop
# of 1,000 piped dialogue runs, and against one copy of the files they write (the writes alone),
# in turns; last, a measured pattern of 10,001 points to its peaks and files. Not a test;
# nothing fails. Needs strace, python3 and gcc.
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

# A measured pattern of 10,001 points (Cu Kα1 and Kα2, 30 lines of a cubic and a tetragonal
# phase over a sloping background) to its peaks, their fits and every file: the best of 20 runs.
python3 - "$program" <<'PYTHON'
import math, os, subprocess, sys, time
program = sys.argv[1]
alpha1, alpha2 = 1.540593, 1.544414
lines = []
for a, c in ((4.05, 4.05), (5.43, 6.11)):
    for h in range(6):
        for k in range(h + 1):
            for l in range(6):
                q = (h * h + k * k) / (a * a) + l * l / (c * c)
                if q > 0 and alpha1 * math.sqrt(q) / 2 < 0.8:
                    lines.append(1 / math.sqrt(q))
lines = sorted(set(round(d, 5) for d in lines), reverse=True)[:30]
rows = []
for point in range(10001):
    tt = 10 + point * 0.007
    y = 300 - tt
    for n, d in enumerate(lines):
        for wavelength, share in ((alpha1, 1.0), (alpha2, 0.5)):
            at = 2 * math.degrees(math.asin(wavelength / (2 * d)))
            y += share * (8000 / (1 + n % 7)) * math.exp(-4 * math.log(2) * ((tt - at) / 0.08) ** 2)
    rows.append(f"{tt:.4f} {round(y)} 1.0000")
with open("scan.ras", "w", newline="\r\n") as ras:
    ras.write('*RAS_DATA_START\n*RAS_HEADER_START\n*HW_XG_WAVE_LENGTH_ALPHA1 "1.540593"\n'
              '*HW_XG_WAVE_LENGTH_ALPHA2 "1.544414"\n*MEAS_SCAN_START "10.0000"\n'
              '*MEAS_SCAN_STEP "0.0070"\n*MEAS_SCAN_STOP "80.0000"\n*RAS_HEADER_END\n'
              '*RAS_INT_START\n' + "\n".join(rows) + '\n*RAS_INT_END\n*RAS_DATA_END\n')
best = float("inf")
for _ in range(20):
    for name in ("scan.pks",):
        if os.path.exists(name):
            os.remove(name)
    start = time.perf_counter()
    result = subprocess.run([program, "-b", "--conograph", "scan.ras"], capture_output=True,
                            text=True, check=True)
    best = min(best, time.perf_counter() - start)
print(f"a pattern of 10,001 points to peaks, fits and files, best of 20: {best * 1000:.1f} ms: "
      f"{result.stdout.strip()}")
PYTHON
