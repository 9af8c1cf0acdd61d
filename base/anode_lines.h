// The characteristic lines of the common X-ray tubes' anodes, the one table of them: the lines
// an instrument's file states (to tell a pair of wavelengths as one anode's, its Kβ, the share
// of Kα2 a file that states none is fitted with) and those an anode named on the command line
// (-w Cu, --anode) stands for, Cu's Kα1 the program's wavelength where none is given.
#pragma once

#include <string_view>

namespace indexprep {

struct AnodeLines {
  std::string_view name;
  /// Kα1, Kα2 and Kβ1 in Å as the instruments' files state them: G. Hölzer et al., Phys. Rev.
  /// A 56, 4554 (1997) for Cr, Fe, Co and Cu, the International Tables for Crystallography,
  /// Vol. C, Table 4.2.2.1, for Mo and Ag.
  double alpha1;
  double alpha2;
  double beta;
  /// I(Kα2) / I(Kα1) of a tube without a monochromator, where a file states none.
  double ratio;
  /// Kα1 and Kα2 as an anode named on the command line gives them: J. A. Bearden, Rev. Mod.
  /// Phys. 39, 78 (1967), the table that gives Cu its 1.54056; the Kα1 as the TREOR and DICVOL
  /// files write it, and on the ITO card, which has always carried Cu as 1.54060.
  double named_alpha1;
  std::string_view named_text;
  std::string_view named_ito_text;
  double named_alpha2;
  /// The K absorption edge in Å of the filter such a tube's Kβ is taken out with (Ni for Cu,
  /// Fe for Co, Mn for Fe, V for Cr, Zr for Mo, Pd for Ag), from the edges' energies in the
  /// X-ray Data Booklet (LBNL, 2009), Table 1-1: the white radiation a strong line reflects
  /// steps there, and shows as a weak line of no reflection.
  double filter_edge;
};

inline constexpr AnodeLines kAnodeLines[] = {
    {"Cu", 1.540598, 1.544426, 1.392250, 0.5, 1.54056, "1.54056", "1.54060", 1.54439, 1.48791},
    {"Co", 1.788965, 1.792850, 1.620790, 0.5, 1.78897, "1.78897", "1.78897", 1.79285, 1.74331},
    {"Fe", 1.936042, 1.939980, 1.756661, 0.5, 1.93604, "1.93604", "1.93604", 1.93998, 1.89608},
    {"Cr", 2.289760, 2.293663, 2.084920, 0.5, 2.28970, "2.28970", "2.28970", 2.29361, 2.26866},
    {"Mo", 0.709319, 0.713609, 0.632305, 0.5, 0.70930, "0.70930", "0.70930", 0.71359, 0.68889},
    {"Ag", 0.559421, 0.563813, 0.497082, 0.5, 0.55941, "0.55941", "0.55941", 0.56381, 0.50917},
};

/// Copper, whose Kα1 is the wavelength where none is given or stated.
inline constexpr const AnodeLines& kCopper = kAnodeLines[0];

}  // namespace indexprep
