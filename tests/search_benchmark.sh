#!/usr/bin/env bash
# Times the peak search of a measured pattern, the whole run from the file to its peaks, fits
# and files: dense monoclinic patterns (some 340 lines over 10-80 deg) of 10,000 and 50,000
# points, Cu Ka1 alone and Ka1+Ka2, symmetric lines searched as they are and lines with tails
# of axial divergence searched with --asymmetry. The best of some runs each; the time per
# point shows whether the search stays linear in the points. Not a test; nothing fails. Needs
# python3 and the build's tests/search_scan.
#   bash tests/search_benchmark.sh [build folder] [runs]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-$top/build}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for points in 10000 50000; do
  for alpha2 in 0 1; do
    for divergence in 0 0.02; do
      "$build/tests/search_scan" "$points" "$alpha2" "$divergence" \
        "p${points}_${alpha2}_${divergence}.ras" > /dev/null
    done
  done
done
python3 - "$build/indexprep" "$runs" <<'PYTHON'
import subprocess, sys, time
program, runs = sys.argv[1], int(sys.argv[2])
print(f"{'points':>7} {'beam':<8} {'lines':<10} {'search':<12} {'best ms':>8} {'us/point':>8}  peaks")
for points in (10000, 50000):
    for alpha2 in (0, 1):
        for divergence, options in (("0", []), ("0", ["--asymmetry"]), ("0.02", ["--asymmetry"])):
            name = f"p{points}_{alpha2}_{divergence}.ras"
            command = [program, "-b"] + (["--kalpha1-only"] if alpha2 == 0 else []) + options + [name]
            best = float("inf")
            for _ in range(runs):
                start = time.perf_counter()
                result = subprocess.run(command, capture_output=True, text=True, check=True)
                best = min(best, time.perf_counter() - start)
            said = result.stdout.split("; ")
            peaks = next((part for part in said if " peaks" in part), "?")
            print(f"{points:>7} {'Ka1+Ka2' if alpha2 else 'Ka1':<8} "
                  f"{'tails' if divergence != '0' else 'symmetric':<10} "
                  f"{'--asymmetry' if options else 'default':<12} {best * 1000:8.1f} "
                  f"{best * 1e6 / points:8.2f}  {peaks}")
PYTHON
