#!/usr/bin/env bash
# The indexing files tried on the indexing programs themselves: each published peak list of
# the shared real data converted as a user would convert it, the file run through DICVOL91,
# McMaille or Conograph, and two questions asked of what the program wrote. Did it read every
# record as meant (lines, wavelength, limits, systems, tolerance)? Did it find the published
# cell? Then the cell check over the listings of each list: is the published lattice first?
#
# The programs come as sources beside the checkout (../shared/clients, or beside the folder
# the checkout was cloned from; INDEXPREP_SHARED names another): built once into a cache
# outside the checkout, which later runs find up to date. Without them the suite says it could
# not run and why, and ends with status 77.
#   bash tests/clients.sh                 INDEXPREP_PROGRAM=/path/indexprep bash tests/clients.sh
#   CLIENTS_ONLY=y2o3 bash tests/clients.sh     (the rows of the lists named, a pattern)
#   CLIENTS_KEEP=1 bash tests/clients.sh        (the runs' folders kept, to look at)
set -uo pipefail
export LC_ALL=C  # the listings hold Latin-1 names
cd "$(dirname "$0")/.."
checkout=$(pwd)
program=${INDEXPREP_PROGRAM:-$checkout/build/indexprep}
only=${CLIENTS_ONLY:-*}
# McMaille's CPU seconds per list, with a fixed seed: the rows expected to find their cell
# find it well within this on 2 cores.
mcmaille_seconds=${MCMAILLE_SECONDS:-20}

could_not_run() {
  echo "could not run: $1"
  exit 77
}

find_shared() {
  local origin candidate
  origin=$(git config --get remote.origin.url 2>/dev/null || true)
  for candidate in "${INDEXPREP_SHARED:-}" "$checkout/../shared" "${origin%/}/../shared"; do
    if [ -n "$candidate" ] && [ -f "$candidate/clients/build.sh" ] &&
      [ -f "$candidate/realdata/cells.tsv" ]; then
      (cd "$candidate" && pwd)
      return 0
    fi
  done
  return 1
}

shared=$(find_shared) || could_not_run "no ../shared/clients and ../shared/realdata beside the checkout (INDEXPREP_SHARED names them)"
for tool in gfortran g++ make python3; do
  command -v "$tool" >/dev/null || could_not_run "$tool is not installed (Debian package $tool)"
done
[ -x "$program" ] || could_not_run "no program at $program (build it first)"
merits=${INDEXPREP_MERITS:-$checkout/build/tests/dicvol_merits}
[ -x "$merits" ] || could_not_run "no $merits (build the tests first)"

cache=${INDEXPREP_CLIENTS:-${TMPDIR:-/tmp}/indexprep-clients-$(id -u)}
echo "-- building the indexing programs into $cache"
if ! bin=$(bash "$shared/clients/build.sh" "$cache" 2>"$cache.log" | tail -n 1) ||
  [ ! -x "$bin/dicvol91" ]; then
  cat "$cache.log"
  echo "the indexing programs did not build"
  exit 1
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/indexprep-clients-run.XXXXXX")
# CLIENTS_KEEP=1 keeps the runs' folders (the listings among them) and says where.
if [ -n "${CLIENTS_KEEP:-}" ]; then
  trap 'echo "-- the runs are kept in $scratch"' EXIT
else
  trap 'rm -rf "$scratch"' EXIT
fi

# One row per list and program: the list, the program, whether it is expected to find the
# published cell, and the options a user would give it: its own wavelength (reading the d
# column) where it was measured at another, a larger volume or edge, a triclinic search, the
# displacement a list shows, fewer lines. The cells themselves are read from cells.tsv.
rows=(
  "ni_tutton        dicvol91 yes"
  "amm_thiosulfate  dicvol91 yes"
  "cdwo4            dicvol91 yes"
  "amm_pentaborate  dicvol91 yes"
  "cd3oh5no3        dicvol91 yes"
  "nbs17p77_tetra   dicvol91 yes"
  "al2o3_nist       dicvol91 yes"
  "alumina_cono     dicvol91 yes -s 0.31"
  "cimetidine_cu    dicvol91 yes"
  "cimetidine_sr    dicvol91 yes -d -c 2,1 -w 1.23795"
  "lab6_11bm        dicvol91 yes -d -c 2,1 -w 0.413128"
  "nac              dicvol91 yes"
  "y2o3             dicvol91 no"
  "k2s2o8           dicvol91 yes --triclinic --max-volume 500"
  "bto_mono         dicvol91 yes --max-volume 3000"
  "erythromycin_sr  dicvol91 yes -d -c 2,1 -w 1.196175 --max-volume 9000 --max-edge 35"
  "cctbx_ortho      dicvol91 yes -d -c 2,1 -w 1.5418 --max-volume 2000"
  # The review's case: the top of the tolerance's range is still a tolerance to DICVOL91, not
  # its flag for an error on every line.
  "lab6_11bm        dicvol91 yes -d -c 2,1 -w 0.413128 --tolerance 0.999"
  "y2o3             mcmaille yes"
  "lab6_11bm        mcmaille yes -d -c 2,1 -w 0.413128"
  "al2o3_nist       mcmaille no"
  "nac              mcmaille yes"
  # Conograph: the rank at which the published lattice is expected at most, or no.
  "ni_tutton        conograph 1"
  "amm_thiosulfate  conograph 1"
  "cdwo4            conograph 1"
  "amm_pentaborate  conograph 1"
  "cd3oh5no3        conograph 1"
  "nbs17p77_tetra   conograph no"
  "al2o3_nist       conograph no"
  "alumina_cono     conograph 1"
  "cimetidine_cu    conograph 1"
  "cimetidine_sr    conograph 1 -d -c 2,1 -w 1.23795"
  "lab6_11bm        conograph 1 -d -c 2,1 -w 0.413128"
  "nac              conograph 2"
  "y2o3             conograph 1"
  "k2s2o8           conograph 1"
  "bto_mono         conograph 1"
  "erythromycin_sr  conograph 1 -d -c 2,1 -w 1.196175"
  "cctbx_ortho      conograph 1 -d -c 2,1 -w 1.5418"
  # The cell check over the listings above of the same options. No program gives corundum's
  # R lattice: its lines show it on DICVOL91's hexagonal cell.
  "ni_tutton        cells yes"
  "amm_thiosulfate  cells yes"
  "cdwo4            cells yes"
  "amm_pentaborate  cells yes"
  "cd3oh5no3        cells yes"
  "nbs17p77_tetra   cells yes"
  "al2o3_nist       cells yes"
  # The lab alumina with its displacement as DICVOL91 indexed it, and as Conograph did.
  "alumina_cono     cells yes -s 0.31"
  "alumina_cono     cells yes"
  "cimetidine_cu    cells yes"
  "cimetidine_sr    cells yes -d -c 2,1 -w 1.23795"
  "lab6_11bm        cells yes -d -c 2,1 -w 0.413128"
  "nac              cells yes"
  "y2o3             cells yes"
  "k2s2o8           cells yes --triclinic --max-volume 500"
  "bto_mono         cells yes --max-volume 3000"
  "erythromycin_sr  cells yes -d -c 2,1 -w 1.196175"
  "cctbx_ortho      cells yes -d -c 2,1 -w 1.5418"
)

# The published cell of LIST: system, a b c alpha beta gamma and the volume.
published_cell() {
  awk -F'\t' -v name="$1" '$1 == name {
    r = atan2(1, 1) / 45; ca = cos($6 * r); cb = cos($7 * r); cg = cos($8 * r)
    v = $3 * $4 * $5 * sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
    printf "%s %s %s %s %s %s %s %.3f\n", $2, $3, $4, $5, $6, $7, $8, v }' \
    "$shared/realdata/cells.tsv"
}

# same_volume V PUBLISHED: within 0.5 %, or of a half, third or quarter of it (a centred cell
# taken as primitive). A larger cell is a super-cell, another lattice.
same_volume() {
  awk -v v="$1" -v p="$2" 'BEGIN {
    split("1 0.5 0.333333333 0.25", m, " ")
    for (i in m) { d = v / (p * m[i]) - 1; if (d < 0) d = -d; if (d <= 0.005) exit 0 }
    exit 1 }'
}

# near A B TOLERANCE: two printed numbers agree.
near() {
  awk -v a="$1" -v b="$2" -v t="$3" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d <= t) }'
}

# What the options mean to write: the lines, the wavelength, the limits, the systems and the
# tolerance, set as the variables the checks compare with.
meant_settings() {
  lines=$(grep -c . "$1")
  wave=1.54056 volume=1500 edge=25 beta=130 triclinic=0 tolerance=0.03 volume_given=AUTO
  edge_given=1000.0
  shift
  while [ $# -gt 0 ]; do
    case $1 in
      -w) wave=$2; shift ;;
      --max-volume) volume=$2 volume_given=$2; shift ;;
      --max-edge) edge=$2 edge_given=$2; shift ;;
      --max-beta) beta=$2; shift ;;
      --tolerance) tolerance=$2; shift ;;
      -n) [ "$2" -lt "$lines" ] && lines=$2; shift ;;
      --triclinic) triclinic=1 ;;
      -s | -c | -z) shift ;;
    esac
    shift
  done
}

# The system a cell's edges and angles have, in the words of cells.tsv.
system_of() {
  awk -v a="$1" -v b="$2" -v c="$3" -v al="$4" -v be="$5" -v ga="$6" 'function eq(x, y) {
      return (x - y < 0.002 * y && y - x < 0.002 * y) }
    function right(x) { return (x - 90 < 0.02 && 90 - x < 0.02) }
    BEGIN {
      if (right(al) && right(be) && right(ga)) {
        if (eq(a, b) && eq(b, c)) print "cubic"
        else if (eq(a, b) || eq(b, c) || eq(a, c)) print "tetragonal"
        else print "orthorhombic"
      } else if (right(al) && right(be) && (ga - 120 < 0.02 && 120 - ga < 0.02) && eq(a, b)) {
        print "hexagonal"
      } else if (right(al) + right(be) + right(ga) == 2) print "monoclinic"
      else print "triclinic" }'
}

mismatch=()
# read_as_meant WHAT READ MEANT TOLERANCE: one echoed value against what was meant.
read_as_meant() {
  if [ -z "$2" ] || ! near "$2" "$3" "$4"; then
    mismatch+=("$1 read as '${2:-nothing}', meant $3")
  fi
}

dicvol91_row() {
  local list=$1 listing=$1.dvo
  "$bin/dicvol91" "$list.dic" "$listing" >solutions.txt 2>dicvol.err
  local cards flags searched
  cards=$(sed -n '/CARDS AS READ/,$p' "$listing")
  read_as_meant "lines" "$(awk '$1 == "N" { print $3 }' <<<"$cards")" "$lines" 0
  read_as_meant "wavelength" "$(awk '$1 == "WAVE" { print $3 }' <<<"$cards")" "$wave" 0.000001
  read_as_meant "largest edge" "$(awk '$1 == "AMAX" { print $5 }' <<<"$cards")" "$edge" 0.005
  read_as_meant "largest volume" "$(awk '$1 == "AMAX" { print $12 }' <<<"$cards")" "$volume" 0.005
  read_as_meant "largest beta" "$(awk '$1 == "AMAX" { print $17 }' <<<"$cards")" "$beta" 0.005
  read_as_meant "tolerance" "$(awk '$1 == "EPS" { print $3 }' <<<"$cards")" "$tolerance" 0.00005
  flags=$(awk '$12 == "JTR" { print $14, $15, $16, $17, $18, $19 }' <<<"$cards")
  searched="T T T T T $([ "$triclinic" = 1 ] && echo T || echo F)"
  [ "$flags" = "$searched" ] || mismatch+=("systems read as '$flags', meant '$searched'")
  # Each solution: its system code, edges, angles and volume, with its M after it.
  local code
  case $system in
    cubic) code=10 ;; hexagonal) code=9 ;; tetragonal) code=6 ;; orthorhombic) code=5 ;;
    monoclinic) code=3 ;; *) code=1 ;;
  esac
  found=""
  # DICVOL91 gives M for all the lines it was given.
  while read -r sys v m; do
    if [ "$sys" = "$code" ] && same_volume "$v" "$volume_published"; then
      found="found $system V $v (M$lines $m)"
      break
    fi
  done < <(awk '$1 == "SOLUTION" { sys = $2; v = $9 }
                $1 == "SOLUTION-M" { print sys, v, $2 }' solutions.txt)
  # The cell check's M(N) on each solution's cell, against DICVOL91's.
  local agreement
  agreement=$("$merits" "$listing" | tail -n 1)
  case $agreement in
    *", 0 differ") merits_note="; M(N) as DICVOL91's: ${agreement#*: }" ;;
    *) merits_differ="our M(N) not DICVOL91's: ${agreement:-no listing}" ;;
  esac
}

mcmaille_row() {
  local list=$1 listing=$1.mcm.imp
  # The CPU limit is looked at between runs only; a wall-clock bound keeps a slow search from
  # holding the suite (five times the limit, for a machine busy with other work).
  local bound=$((mcmaille_seconds * 5))
  timeout "$bound" "$bin/mcmaille" -s 1 -t "$mcmaille_seconds" "$list.mcm.dat" \
    >mcmaille.out 2>&1 </dev/null
  if [ $? -eq 124 ] && [ ! -s "$listing" ]; then
    mismatch+=("McMaille stopped after $bound s of the clock, before its listing")
    return
  fi
  local tolerance_w
  tolerance_w=$(awk -v w="$wave" 'BEGIN { printf "%.3f", 0.3 * w / 1.54056 }')
  read_as_meant "wavelength" "$(awk '/Wavelength :/ { print $3; exit }' "$listing")" "$wave" 0.000005
  read_as_meant "lines" "$(awk '/2-THETA +d\(A\) +Iobs/ { on = 1; next }
      on && NF == 4 { n++; next } on { exit } END { print n + 0 }' "$listing")" "$lines" 0
  read_as_meant "tolerance" "$(awk '/profile shape, W/ { print $NF; exit }' "$listing")" \
    "$tolerance_w" 0.0005
  read_as_meant "lines unindexed" "$(awk '/NIND *=/ { print $NF; exit }' "$listing")" 3 0
  # The search of each system it reached echoes the largest edge and volume.
  local limits
  limits=$(awk '/Cubic Monte Carlo search/ { getline; print $(NF - 1), $NF; exit }' "$listing")
  read_as_meant "largest edge" "${limits% *}" "$edge" 0.0001
  read_as_meant "largest volume" "${limits#* }" "$volume" 0.001
  if [ "$triclinic" = 0 ] && grep -q "Triclinic Monte Carlo search" "$listing"; then
    mismatch+=("a triclinic search, which was not asked for")
  fi
  found=""
  # The best cell: the first row under the list sorted by F(20).
  local best
  best=$(awk '/sorted by F\(20\)/ { on = 1 } on && /^ *[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ / {
      print; exit }' "$listing")
  if [ -n "$best" ]; then
    read -r _ f20 v _ a b c al be ga _ <<<"$best"
    if [ "$(system_of "$a" "$b" "$c" "$al" "$be" "$ga")" = "$system" ] &&
      same_volume "$v" "$volume_published"; then
      found="found $system V $v (F20 $f20)"
    fi
  fi
}

# Conograph's run on its folder: the parameters as its log echoes them, and the rank of the
# published lattice among its candidates by M20. Candidates of one volume (within 0.5 %) are
# one lattice in several settings or symmetries, counted once; a rhombohedral lattice in
# hexagonal axes is the published hexagonal cell.
conograph_row() {
  local list=$1 folder=$1.conograph stem=$1
  timeout 300 "$bin/conograph" -t 240 "$folder" >conograph.out 2>&1
  local tag value echoed tags=0
  while read -r tag value; do
    tags=$((tags + 1))
    echoed=$(awk -v tag="$tag:" '$1 == tag { $1 = ""; sub(/^ +/, ""); sub(/ +$/, ""); print; exit }' \
      "$folder/LOG_CONOGRAPH.txt")
    [ "$echoed" = "$value" ] || mismatch+=("$tag read as '$echoed', written '$value'")
  done < <(awk '/^ *<[A-Za-z]+>.*<\/[A-Za-z]+> *\r?$/ {
      line = $0; sub(/\r$/, "", line); sub(/^ *</, "", line)
      tag = line; sub(/>.*/, "", tag)
      value = line; sub(/^[^>]*> */, "", value); sub(/ *<\/.*$/, "", value)
      print tag, value }' "$folder/$stem.inp.xml")
  # Every parameter Conograph requires: 38 tags.
  [ "$tags" -ge 38 ] || mismatch+=("only $tags parameters written")
  read_as_meant "wavelength" "$(awk '$1 == "WaveLength:" { print $2 }' "$folder/LOG_CONOGRAPH.txt")" \
    "$wave" 0.000001
  local limit
  limit=$(awk '$1 == "MaxPrimitiveUnitCellVolume:" { print $2 }' "$folder/LOG_CONOGRAPH.txt")
  [ "$limit" = "$volume_given" ] || near "$limit" "$volume_given" 0.005 ||
    mismatch+=("largest volume read as '$limit', meant $volume_given")
  read_as_meant "largest edge" "$(awk '$1 == "MaxUnitCellEdgeABC:" { print $2 }' \
    "$folder/LOG_CONOGRAPH.txt")" "$edge_given" 0.005
  local peaks
  peaks=$(awk '/^BEGIN/ { block++; next } /^END/ { next } block == 2 && NF == 5 { n++ }
               END { print n + 0 }' "$folder/${stem}_pks.histogramIgor")
  read_as_meant "lines" "$peaks" "$lines" 0
  found=""
  local rank=0 m sys v counted=() earlier same published_sys
  case $system in
    hexagonal) published_sys="Hexagonal|Rhombohedral" ;;
    *) published_sys=${system^} ;;
  esac
  while read -r m sys v; do
    same=""
    for earlier in "${counted[@]}"; do
      awk -v a="$v" -v b="$earlier" 'BEGIN { d = a / b - 1; exit !(d <= 0.005 && d >= -0.005) }' &&
        same=1 && break
    done
    if [ -z "$same" ]; then
      counted+=("$v")
      rank=$((rank + 1))
    fi
    if [[ ${sys%%(*} =~ ^($published_sys)$ ]] &&
      awk -v a="$v" -v b="$volume_published" 'BEGIN { d = a / b - 1; exit !(d <= 0.005 && d >= -0.005) }'; then
      found="found $system V $v (M20 $m) at rank $rank"
      break
    fi
  done < <(awk '/^  <LatticeCandidate number=/ { on = 1 }
      on && /<CrystalSystem>/ { sys = $2 }
      on && /<VolumeOfUnitCell/ { v = $(NF - 1) }
      on && /name="M20"/ { m = $(NF - 1) }
      /^  <\/LatticeCandidate>/ { if (on) printf "%.6g %s %.6g\n", m, sys, v; on = 0 }' \
    "$folder/$stem.index.xml" 2>/dev/null | sort -gr -k1,1)
  found_rank=$rank
  [ -n "$found" ] || found_rank=0
}

# The cell check over the listings the rows of the same list and options wrote: the
# published lattice ranked first, its refined volume within 0.5 % of the published one, and
# the published cell, typed, the same lattice as the first row.
declare -A row_folders=()
cells_row() {
  local list=$1 key
  for key in "${!row_folders[@]}"; do
    [[ $key == "$list|"*"|$options" && $key != "$list|cells|"* ]] || continue
    local folder=${row_folders[$key]}
    [ -f "$folder/$list.dvo" ] && cp "$folder/$list.dvo" .
    [ -f "$folder/$list.mcm.imp" ] && cp "$folder/$list.mcm.imp" .
    if [ -f "$folder/$list.conograph/$list.index.xml" ]; then
      mkdir -p "$list.conograph" && cp "$folder/$list.conograph/$list.index.xml" "$list.conograph/"
    fi
  done
  "$program" --cells --json "${option_words[@]}" "$list.pks" >cells.json 2>cells.err
  # The published cell typed as well: the same lattice as the first row, it joins that row.
  local typed
  typed=$(published_cell "$list" | awk '{ print $2, $3, $4, $5, $6, $7 }')
  "$program" --cells --json "${option_words[@]}" --cell "$typed" "$list.pks" >typed.json 2>typed.err
  found=$(python3 - "$system" "$volume_published" <<'PY'
import json, sys
system, volume = sys.argv[1], float(sys.argv[2])
def rows_of(name):
    try:
        return json.load(open(name))
    except ValueError:
        return []
rows, typed = rows_of("cells.json"), rows_of("typed.json")
if rows and typed:
    top = rows[0]
    same_system = top["system"] == system or (system == "hexagonal" and top["system"] == "rhombohedral")
    joined = any(p["program"] == "typed" for p in typed[0]["found_by"])
    if same_system and joined and abs(top["volume"] / volume - 1) <= 0.005:
        programs = sorted({p["program"] for p in top["found_by"]})
        print("found %s%s V %.1f (M20 %.1f, %d/%d lines) at rank 1 of %d, by %s;"
              " the published cell the same lattice" % (
                  top["system"], top["centring"], top["volume"], top["m20"], top["indexed"],
                  top["lines"], len(rows), ", ".join(programs)))
PY
)
}

declare -A rows_passed=() rows_run=()
failures=0
row_number=0
for row in "${rows[@]}"; do
  read -r list client expected options <<<"$row"
  # shellcheck disable=SC2254
  case $list in $only) ;; *) continue ;; esac
  read -ra option_words <<<"$options"
  row_number=$((row_number + 1))
  work="$scratch/$row_number-$list-$client"
  mkdir -p "$work" && cp "$shared/realdata/$list.pks" "$work/"
  rows_run[$client]=$((${rows_run[$client]:-0} + 1))
  read -r system _ _ _ _ _ _ volume_published <<<"$(published_cell "$list")"
  meant_settings "$work/$list.pks" "${option_words[@]}"
  mismatch=()
  found=""
  merits_differ="" merits_note=""
  (
    cd "$work" || exit 1
    extra=()
    [ "$client" = mcmaille ] && extra=(--mcmaille)
    [ "$client" = conograph ] && extra=(--conograph)
    "$program" -b -q "${extra[@]}" "${option_words[@]}" "$list.pks"
  ) || mismatch+=("the conversion failed")
  row_folders["$list|$client|$options"]=$work
  if [ ${#mismatch[@]} -eq 0 ]; then
    pushd "$work" >/dev/null || exit 1
    [ "$client" = mcmaille ] && [ "$lines" -gt 99 ] && lines=99
    "${client}_row" "$list"
    popd >/dev/null || exit 1
  fi
  label="$list $client${options:+ $options}"
  verdict=ok
  if [ ${#mismatch[@]} -gt 0 ]; then
    verdict="FAILED: not read as meant: $(IFS=';'; echo "${mismatch[*]}")"
  elif [ -n "$merits_differ" ]; then
    verdict="FAILED: $merits_differ"
  elif [ "$expected" = yes ] && [ -z "$found" ]; then
    verdict="FAILED: the published $system cell (V $volume_published) not found"
  elif [ "$client" = conograph ] && [ "$expected" != no ] &&
    { [ "$found_rank" = 0 ] || [ "$found_rank" -gt "$expected" ]; }; then
    verdict="FAILED: the published $system cell (V $volume_published) not at rank $expected: ${found:-not found}"
  fi
  if [ "$verdict" = ok ]; then
    rows_passed[$client]=$((${rows_passed[$client]:-0} + 1))
    if [ -z "$found" ]; then
      found="not found, as expected"
    elif [ "$expected" = no ]; then
      found+=", not expected"
    fi
    echo "$label: read as meant, $found$merits_note"
  else
    failures=$((failures + 1))
    echo "$label: $verdict"
  fi
done
for client in "${!rows_run[@]}"; do
  echo "$client: ${rows_passed[$client]:-0} of ${rows_run[$client]} rows as expected"
done
[ "$failures" -eq 0 ]
