#!/usr/bin/env bash
# Times the cell check (--cells) on what bounds it: 20 triclinic cells of about 90 A (refused
# at once as too large to check), 1,000 random tetragonal cells in one DICVOL91 listing, and,
# given a folder the clients suite kept (CLIENTS_KEEP=1 bash tests/clients.sh), each list's
# own listings. Not a test; nothing fails. Needs python3.
#   bash tests/cells_benchmark.sh [program] [kept clients folder]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$top/build/indexprep}")
kept=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
shared=$(cd "$top/../shared/realdata" 2>/dev/null && pwd) || { echo "no ../shared/realdata" >&2; exit 1; }
cp "$shared/nac.pks" .

seconds() {  # the wall-clock seconds of the command, its output dropped
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  python3 -c "print('%.3f' % ($end - $start))"
}

cells=()
for i in $(seq 20); do
  cells+=(--cell "$((88 + i % 5)).$i $((89 + i % 3)).1 $((90 + i % 4)).7 8$((5 + i % 5)).1 9$((1 + i % 3)).3 9$((i % 7)).9")
done
echo "20 triclinic cells of about 90 A: $(seconds "$program" --cells "${cells[@]}" nac.pks) s"

python3 - <<'PY'
import random
random.seed(7)
out = ["                  T E T R A G O N A L    S Y S T E M \n"]
for _ in range(1000):
    a, c = random.uniform(3, 30), random.uniform(3, 30)
    out.append("      DIRECT PARAMETERS :    A=%9.5f  C=%9.5f    VOLUME=%9.2f\n" % (a, c, a * a * c))
    out.append("  =====>  CELL VOLUME = %7.1f A**3     M(20)=  10.0  F(20)=  10.0(0.0100, 99)\n"
               % (a * a * c))
open("random.dvo", "w").write("".join(out))
PY
echo "1000 random tetragonal cells: $(seconds "$program" --cells nac.pks random.dvo) s"

[ -n "$kept" ] || exit 0
for folder in "$kept"/*-cells; do
  list=$(basename "$folder" | sed 's/^[0-9]*-//; s/-cells$//')
  (cd "$folder" && printf '%-18s %s s, %s candidates\n' "$list" \
    "$(seconds "$program" --cells "$list.pks")" \
    "$(cat "$list.dvo" "$list.mcm.imp" "$list.conograph/$list.index.xml" 2>/dev/null |
       grep -cE 'DIRECT PARAMETERS|<LatticeCandidate|^ +[0-9.]+ +[0-9.]+ +[0-9.]+ ' || true)")
done
