# The clients suite's rows on measured patterns, sourced by tests/clients.sh: each pattern
# searched by the program, its peaks converted, and the program run on the files. A
# pattern:LIST row is made from a published list of the shared real data (each line's d at Cu
# Kα1 and Kα2, with noise, by build/tests/synthetic_pattern); a real:FILE row is one of the
# real patterns of ../shared/patterns, whose cells their README gives.
# shellcheck shell=bash

pattern_rows=(
  "pattern:ni_tutton        dicvol91 yes"
  "pattern:amm_thiosulfate  dicvol91 yes"
  "pattern:cdwo4            dicvol91 yes"
  "pattern:cd3oh5no3        dicvol91 yes"
  "pattern:al2o3_nist       dicvol91 yes"
  "pattern:lab6_11bm        dicvol91 yes"
  "pattern:nac              dicvol91 yes"
  "pattern:cimetidine_cu    dicvol91 yes"
  "pattern:ni_tutton        conograph 1"
  "pattern:cdwo4            conograph 2"
  "pattern:lab6_11bm        conograph 1"
  "pattern:cimetidine_cu    conograph 1"
  "real:hctz_sr.xye         dicvol91 yes --pattern -n 25"
  "real:hctz_sr.xye         conograph 1 --pattern"
  # LaB6 as two instruments measured it. The RAW file's 8 lines up to 70 degrees are too few
  # for Conograph, and DICVOL91 gives the cubic cell at once, then searches the lower systems
  # for many minutes: its row ends at the bound. The GSAS file's lines stand about 0.09 degree
  # low, beyond both programs' window, with three weak lines (0.3 to 0.5 % of the strongest)
  # of no LaB6 reflection among them, which a threshold of 10 sigma leaves out: Conograph
  # finds the cell all the same, the cell check says the zero to convert again with, and
  # DICVOL91 then finds it.
  "real:lab6_cu.raw         dicvol91 yes"
  "real:lab6_cu.raw         index yes"
  # Plain columns, read as the pattern their rows show: no --pattern needed to index them.
  "real:hctz_sr.xye         index yes"
  # Its file states no wavelength: its doublets show a copper tube, and with its Kα2 lines,
  # its Kβ and the two steps at the nickel filter's edge set apart the programs find LaB6 on
  # the 20 lines left.
  "real:lab6_cu_std.gsas    index yes"
  "real:lab6_cu.raw         conograph no"
  "real:lab6_cu_std.gsas    conograph 1 --anode Cu --threshold 10"
  "real:lab6_cu_std.gsas    dicvol91 yes --anode Cu --threshold 10 +again"
  # The Zn-MOF (R-3, V 3957) as neutrons at 2.0785 A saw it: lines 0.3 degree wide whose
  # low-angle tails of axial divergence leave their maxima up to 0.1 degree below the Bragg
  # angles. --asymmetry fits the tails; the first line found below 8 degrees is of the
  # low-angle background. DICVOL91 then finds the hexagonal cell where it searches that system
  # alone, as its own notes advise for a rhombohedral lattice (among all systems it stops at
  # an orthorhombic pseudo-cell of half the volume), within 0.04 degree for lines this broad.
  # Without the tails fitted it finds nothing. Conograph's best on the same lines are
  # monoclinic cells of a sixth of the volume.
  "real:znmof_neutron.cif   dicvol91 no --range 8:170 --max-volume 4500 --max-edge 30 --tolerance 0.04 --systems hexagonal"
  "real:znmof_neutron.cif   dicvol91 yes --asymmetry --range 8:170 --max-volume 4500 --max-edge 30 --tolerance 0.04 --systems hexagonal"
  "real:znmof_neutron.cif   conograph no --asymmetry --range 8:170 --max-volume 4500 --max-edge 30"
  "real:znmof_neutron.cif   cells yes --asymmetry --range 8:170 --max-volume 4500 --max-edge 30 --tolerance 0.04 --systems hexagonal"
  # With no option: no cell of the lines as searched stands clearly ahead, and the ladder's
  # first rung fits the tails, on whose lines Conograph proposes the rhombohedral cell.
  "real:znmof_neutron.cif   index yes"
  # A German HighScore export of a Pd-Au alloy's 8 lines (made here from its cubic F cell,
  # with 0.004 degree of noise), through the three programs and then the cell check: on so
  # short a list the programs also propose monoclinic cells of a third of the volume with an
  # M20 far above the cubic cell's, which the lines do not test. Conograph's listing gives the
  # cubic cell an M20 of 0, some thirtieth by its own figure; the cell check puts it first.
  "export:pdau_de           dicvol91 yes --export"
  "export:pdau_de           mcmaille yes --export"
  "export:pdau_de           conograph no --export"
  "export:pdau_de           cells yes --export"
)

# The cell of a real pattern, as published_cell gives a list's: system, a b c alpha beta
# gamma and the volume.
pattern_cell() {
  local cell
  case $1 in
    lab6_cu | lab6_cu_std) cell="cubic 4.15689 4.15689 4.15689 90 90 90" ;;
    hctz_sr) cell="monoclinic 9.93817 8.49777 7.31696 90 111.1893 90" ;;
    znmof_neutron) cell="hexagonal 25.9292 25.9292 6.7962 90 90 120" ;;
    pdau_de) cell="cubic 3.9206 3.9206 3.9206 90 90 90" ;;
  esac
  with_volume <<<"$cell"
}

# The wavelength the files carry for INPUT: the one its file states, or the anode's.
pattern_wavelength() {
  local input=$1
  shift
  case " $* " in *" --anode Cu "*) echo 1.54056 && return ;; esac
  case $input in
    *.ras) echo 1.540593 ;;
    lab6_cu.raw) echo 1.5406 ;;
    hctz_sr.xye) echo 1.1294 ;;
    znmof_neutron.cif) echo 2.0785 ;;
    pdau_de.txt) echo 1.54056 ;;
  esac
}

# The lines a found list PKS holds before its end line, at most -n's among OPTIONS, or the 25
# a pattern run gives the programs without it.
found_lines() {
  local count cap=25
  count=$(awk '/^E/ { exit } NF { n++ } END { print n + 0 }' "$1")
  shift
  while [ $# -gt 0 ]; do
    [ "$1" = -n ] && cap=$2
    shift
  done
  if [ -n "$cap" ] && [ "$cap" -lt "$count" ]; then
    count=$cap
  fi
  echo "$count"
}

# In a row's folder: LIST's pattern INPUT converted with OPTIONS and Conograph's folder,
# Conograph run, and the cell check on what it proposes; prints the options the check says to
# convert again with, nothing where it says none.
advised_options() {
  local list=$1 input=$2
  shift 2
  "$program" -b -q --conograph "$@" "$input" >/dev/null 2>&1 || return 0
  timeout -k 10 300 "$bin/conograph" -t 240 "$list.conograph" >conograph-first.out 2>&1
  "$program" --cells "$list.pks" >cells-first.txt 2>cells-first.err
  sed -n 's/^.*: convert again with \(-[a-z] .*\)$/\1/p' cells-first.err | head -n 1 |
    sed 's/^ *//; s/ *$//'
}

# An export LIST written to FILE: the lines of its cell (pattern_cell's) at Cu Ka1 as
# HighScore writes them in German (UTF-8 with its mark, tabs, decimal commas, CR LF), each
# moved by up to 0.004 degree with a fixed seed.
write_export() {
  python3 - "$2" <<'PY'
import math, random, sys
random.seed(3)
a, wavelength = 3.9206, 1.54056
rows = []
for number, ((h, k, l), height) in enumerate(zip(
        [(1, 1, 1), (2, 0, 0), (2, 2, 0), (3, 1, 1), (2, 2, 2), (4, 0, 0), (3, 3, 1), (4, 2, 0)],
        [1000, 460, 260, 280, 80, 40, 110, 100])):
    d = a / math.sqrt(h * h + k * k + l * l)
    two_theta = 2 * math.degrees(math.asin(wavelength / (2 * d))) + random.uniform(-0.004, 0.004)
    fields = ["%d" % (number + 1), "%.4f" % two_theta, "%.2f" % (height * 12.3),
              "%.4f" % (0.08 + 0.001 * two_theta), "%.5f" % d, "%.2f" % (height / 10)]
    rows.append("\t".join(field.replace(".", ",") for field in fields))
header = "Nr.\tPos. [\u00b02Th.]\tH\u00f6he [cts]\tFWHM links [\u00b02Th.]\td-Wert [\u00c5]\tRel. Int. [%]"
with open(sys.argv[1], "wb") as out:
    out.write(b"\xef\xbb\xbf" + "\r\n".join([header] + rows + [""]).encode("utf-8"))
PY
}
