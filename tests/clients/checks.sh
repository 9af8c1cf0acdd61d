# The clients suite's checks, sourced by tests/clients.sh: the published cells, what the
# options mean a program to read, and one echoed value against what was meant.
# shellcheck shell=bash

# with_volume: "system a b c alpha beta gamma" on standard input, printed with its volume.
with_volume() {
  awk '{
    r = atan2(1, 1) / 45; ca = cos($5 * r); cb = cos($6 * r); cg = cos($7 * r)
    v = $2 * $3 * $4 * sqrt(1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg)
    printf "%s %s %s %s %s %s %s %.3f\n", $1, $2, $3, $4, $5, $6, $7, v }'
}

# The published cell of LIST: system, a b c alpha beta gamma and the volume.
published_cell() {
  awk -F'\t' -v name="$1" '$1 == name { print $2, $3, $4, $5, $6, $7, $8 }' \
    "$shared/realdata/cells.tsv" | with_volume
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
  edge_given=1000.0 systems="T T T T T"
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
      --systems)
        # DICVOL's flags of the systems besides triclinic, in its order.
        systems=$(for name in cubic tetragonal hexagonal orthorhombic monoclinic; do
          case ",$2," in *",$name,"*) printf 'T ' ;; *) printf 'F ' ;; esac
        done)
        systems=${systems% }
        case ",$2," in *,triclinic,*) triclinic=1 ;; esac
        shift
        ;;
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
