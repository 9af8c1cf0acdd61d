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
# DICVOL91's wall-clock seconds per list: every list but a short one ends well within this.
dicvol_seconds=${DICVOL_SECONDS:-90}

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
synthetic=${INDEXPREP_SYNTHETIC:-$checkout/build/tests/synthetic_pattern}
[ -x "$synthetic" ] || could_not_run "no $synthetic (build the tests first)"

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
  # The whole path in one command, with only the wavelength a list does not state.
  "al2o3_nist       index yes"
  "ni_tutton        index yes"
  "cdwo4            index yes"
  "lab6_11bm        index yes -d -c 2,1 -w 0.413128"
  "amm_thiosulfate  index yes"
  "amm_pentaborate  index yes"
  "cd3oh5no3        index yes"
  "nbs17p77_tetra   index yes"
  "alumina_cono     index yes"
  "cimetidine_cu    index yes"
  "cimetidine_sr    index yes -d -c 2,1 -w 1.23795"
  "nac              index yes"
  "y2o3             index yes"
  "k2s2o8           index yes"
  "bto_mono         index yes"
  "erythromycin_sr  index yes -d -c 2,1 -w 1.196175"
  "cctbx_ortho      index yes -d -c 2,1 -w 1.5418"
)

# shellcheck source=tests/clients/pattern_rows.sh
source "$checkout/tests/clients/pattern_rows.sh"
# shellcheck source=tests/clients/checks.sh
source "$checkout/tests/clients/checks.sh"
# shellcheck source=tests/clients/programs.sh
source "$checkout/tests/clients/programs.sh"

declare -A rows_passed=() rows_run=()
failures=0
row_number=0
for row in "${rows[@]}" "${pattern_rows[@]}"; do
  read -r list client expected options <<<"$row"
  # A pattern row searches a measured pattern for the list: one made from a published list
  # (pattern:LIST), or a real one of ../shared/patterns (real:FILE).
  source_kind=list
  case $list in
    pattern:* | real:* | export:*) source_kind=${list%%:*} list=${list#*:} ;;
  esac
  # shellcheck disable=SC2254
  case $list in $only) ;; *) continue ;; esac
  read -ra option_words <<<"$options"
  row_number=$((row_number + 1))
  work="$scratch/$row_number-$list-$client"
  mkdir -p "$work"
  input=$list.pks
  case $source_kind in
    list) cp "$shared/realdata/$list.pks" "$work/" ;;
    pattern) input=$list.ras && "$synthetic" "$shared/realdata/$list.pks" "$work/$input" ;;
    real) input=$list && cp "$shared/patterns/$list" "$work/" && list=${list%.*} ;;
    export) input=$list.txt && write_export "$list" "$work/$input" ;;
  esac
  client_key=$client
  case $source_kind in
    pattern | real) client_key="$client on patterns" ;;
    export) client_key="$client on exports" ;;
  esac
  rows_run[$client_key]=$((${rows_run[$client_key]:-0} + 1))
  if [ "$source_kind" = real ] || [ "$source_kind" = export ]; then
    read -r system _ _ _ _ _ _ volume_published <<<"$(pattern_cell "$list")"
  else
    read -r system _ _ _ _ _ _ volume_published <<<"$(published_cell "$list")"
  fi
  mismatch=()
  found=""
  merits_differ="" merits_note=""
  # A row marked +again closes the loop a user closes: what the cell check advises converting
  # again with, after Conograph's proposals, is added to the row's options.
  advice=""
  if [[ " $options " == *" +again "* ]]; then
    read -ra option_words <<<"${options/+again/}"
    advice=$(cd "$work" && advised_options "$list" "$input" "${option_words[@]}")
    [ -n "$advice" ] || ! grep -q "convert again with" "$work/cells-first.err" 2>/dev/null ||
      mismatch+=("the cell check's advice not understood: $(grep "convert again" "$work/cells-first.err")")
    read -ra advice_words <<<"$advice"
    option_words+=("${advice_words[@]}")
  fi
  # An index row converts the file itself, as its user would, with no conversion before it.
  if [ "$client" != index ]; then
    (
      cd "$work" || exit 1
      extra=()
      [ "$client" = mcmaille ] && extra=(--mcmaille)
      [ "$client" = conograph ] && extra=(--conograph)
      "$program" -b -q "${extra[@]}" "${option_words[@]}" "$input"
    ) || mismatch+=("the conversion failed")
    peak_file=$list.pks
    [ "$source_kind" = export ] && peak_file=$input
    meant_settings "$work/$peak_file" "${option_words[@]}"
    if [ "$source_kind" = export ]; then
      # The export's rows, its header line aside.
      lines=$(($(grep -c . "$work/$input") - 1))
      wave=$(pattern_wavelength "$input" "${option_words[@]}")
    elif [ "$source_kind" != list ]; then
      # The lines the search listed, before the list's end; the wavelength the file states.
      lines=$(found_lines "$work/$list.pks" "${option_words[@]}")
      wave=$(pattern_wavelength "$input" "${option_words[@]}")
    fi
  fi
  row_folders["$list|$client|$options"]=$work
  if [ ${#mismatch[@]} -eq 0 ]; then
    pushd "$work" >/dev/null || exit 1
    [ "$client" = mcmaille ] && [ "$lines" -gt 99 ] && lines=99
    "${client}_row" "$list"
    popd >/dev/null || exit 1
  fi
  label="$list $client${options:+ $options}"
  [ "$source_kind" = list ] || label="$input $client${options:+ $options}"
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
    rows_passed[$client_key]=$((${rows_passed[$client_key]:-0} + 1))
    if [ -z "$found" ]; then
      found="not found, as expected"
    elif [ "$expected" = no ]; then
      found+=", not expected"
    fi
    echo "$label: read as meant, $found$merits_note${advice:+ (converted again with $advice, as the cell check advised)}"
  else
    failures=$((failures + 1))
    echo "$label: $verdict"
  fi
done
for client in "${!rows_run[@]}"; do
  echo "$client: ${rows_passed[$client]:-0} of ${rows_run[$client]} rows as expected"
done
[ "$failures" -eq 0 ]
