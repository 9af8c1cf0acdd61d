# The clients suite's rows, sourced by tests/clients.sh: each program run on the files of one
# list in the row's folder, what it echoes compared with what was meant (into `mismatch`), and
# the published cell looked for among its answers (into `found`).
# shellcheck shell=bash

dicvol91_row() {
  local list=$1 listing=$1.dvo
  # DICVOL91 goes through the systems from cubic down; on a short list the lower ones can take
  # it many minutes after the cell is found. Unbuffered, what it found is written when the
  # bound stops it.
  local stopped=""
  GFORTRAN_UNBUFFERED_ALL=y timeout -k 10 "$dicvol_seconds" "$bin/dicvol91" "$list.dic" "$listing" \
    >solutions.txt 2>dicvol.err </dev/null
  local ended=$?
  { [ "$ended" -eq 124 ] || [ "$ended" -eq 137 ]; } && stopped=" (stopped at the ${dicvol_seconds} s bound, still searching the lower systems)"
  local cards flags searched
  cards=$(sed -n '/CARDS AS READ/,$p' "$listing")
  if [ -n "$stopped" ] && [ -z "$cards" ]; then
    # The cards as read are written at the end, which the bound cut: what DICVOL91 echoes
    # before its search (the lines with their error, the limits, the wavelength) is checked.
    local head
    head=$(sed -n '1,/S Y S T E M/p' "$listing")
    read_as_meant "lines" "$(awk '/INPUT DATA/ { on = 1; next } /\*\*\*\*/ { on = 0 }
        on && $1 ~ /^[0-9.]+$/ { n++ } END { print n + 0 }' <<<"$head")" "$lines" 0
    read_as_meant "wavelength" "$(awk '$1 == "WAVELENGTH" { print $3 }' <<<"$head")" "$wave" 0.000001
    read_as_meant "largest edge" "$(awk '$2 == "A" && $3 == "MAXIMUM" { print $5 }' <<<"$head")" \
      "$edge" 0.005
    read_as_meant "largest volume" "$(awk '/VOLUME MAXIMUM/ { print $(NF - 2) }' <<<"$head")" \
      "$volume" 0.005
    read_as_meant "largest beta" "$(awk '$2 == "BETA" && $3 == "MAXIMUM" { print $5 }' <<<"$head")" \
      "$beta" 0.005
    read_as_meant "tolerance" "$(awk '/INPUT DATA/ { on = 1; next }
        on && NF == 2 && $1 ~ /^[0-9.]+$/ { print $2; exit }' <<<"$head")" "$tolerance" 0.00005
  else
    read_as_meant "lines" "$(awk '$1 == "N" { print $3 }' <<<"$cards")" "$lines" 0
    read_as_meant "wavelength" "$(awk '$1 == "WAVE" { print $3 }' <<<"$cards")" "$wave" 0.000001
    read_as_meant "largest edge" "$(awk '$1 == "AMAX" { print $5 }' <<<"$cards")" "$edge" 0.005
    read_as_meant "largest volume" "$(awk '$1 == "AMAX" { print $12 }' <<<"$cards")" "$volume" 0.005
    read_as_meant "largest beta" "$(awk '$1 == "AMAX" { print $17 }' <<<"$cards")" "$beta" 0.005
    read_as_meant "tolerance" "$(awk '$1 == "EPS" { print $3 }' <<<"$cards")" "$tolerance" 0.00005
    flags=$(awk '$12 == "JTR" { print $14, $15, $16, $17, $18, $19 }' <<<"$cards")
    searched="$systems $([ "$triclinic" = 1 ] && echo T || echo F)"
    [ "$flags" = "$searched" ] || mismatch+=("systems read as '$flags', meant '$searched'")
  fi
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
      found="found $system V $v (M$lines $m)$stopped"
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
  timeout -k 10 300 "$bin/conograph" -t 240 "$folder" >conograph.out 2>&1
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
  # A pattern's cells are checked on the peaks its search listed.
  local checked=$input
  case $source_kind in pattern | real) checked=$list.pks ;; esac
  "$program" --cells --json "${option_words[@]}" "$checked" >cells.json 2>cells.err
  # The published cell typed as well: the same lattice as the first row, it joins that row.
  local typed
  if [ "$source_kind" = export ] || [ "$source_kind" = real ]; then
    typed=$(pattern_cell "$list" | awk '{ print $2, $3, $4, $5, $6, $7 }')
  else
    typed=$(published_cell "$list" | awk '{ print $2, $3, $4, $5, $6, $7 }')
  fi
  "$program" --cells --json "${option_words[@]}" --cell "$typed" "$checked" >typed.json 2>typed.err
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

# The whole path in one command: --index with the programs of the cache on PATH and the row's
# options, its JSON's first row the published lattice, its volume within 0.5 %.
index_row() {
  local list=$1 started ended
  started=$(date +%s)
  PATH="$bin:$PATH" timeout -k 10 1800 "$program" --index --json --time-limit 30 \
    "${option_words[@]}" "$input" >index.json 2>index.err </dev/null
  ended=$(date +%s)
  found=$(python3 - "$system" "$volume_published" "$((ended - started))" <<'PY'
import json, sys
system, volume, seconds = sys.argv[1], float(sys.argv[2]), sys.argv[3]
try:
    result = json.loads(open("index.json").readline())
except ValueError:
    sys.exit(0)
rows = result.get("rows", [])
if result.get("answer") and rows:
    top = rows[0]
    same_system = top["system"] == system or (system == "hexagonal" and top["system"] == "rhombohedral")
    if same_system and abs(top["volume"] / volume - 1) <= 0.005:
        print("found %s%s V %.1f (M20 %.1f, %d/%d lines) with %s, %d rungs, %s s" % (
            top["system"], top["centring"], top["volume"], top["m20"], top["indexed"],
            top["lines"], result["rung"], result["rungs"], seconds))
PY
)
}
