// The characteristic lines of the common X-ray tubes' anodes, to tell a pair of wavelengths a
// file states as one anode's and to know that anode's Kβ.
#pragma once

#include <cmath>
#include <string_view>

#include "patterns/pattern.h"

namespace indexprep {

struct AnodeLines {
  std::string_view name;
  double alpha1;
  double alpha2;
  double beta;  ///< Kβ1
};

/// Hölzer et al. (1997) and the International Tables' values, as the anodes' files state them.
inline constexpr AnodeLines kAnodeLines[] = {
    {"Cu", 1.540598, 1.544426, 1.392250}, {"Co", 1.788965, 1.792850, 1.620790},
    {"Fe", 1.936042, 1.939980, 1.756661}, {"Cr", 2.289760, 2.293663, 2.084920},
    {"Mo", 0.709319, 0.713609, 0.632305}, {"Ag", 0.559421, 0.563813, 0.497082},
};

/// The anode whose Kα1 and Kα2 both lie within `tolerance` Å of those `wavelengths` states
/// (files round the lines differently: 1.5406, 1.54056, 1.540598); null for a single
/// wavelength or any other pair.
inline const AnodeLines* anode_of(const StatedWavelengths& wavelengths, double tolerance) {
  if (wavelengths.alpha2 <= 0) {
    return nullptr;
  }
  for (const AnodeLines& anode : kAnodeLines) {
    if (std::abs(wavelengths.alpha1 - anode.alpha1) < tolerance &&
        std::abs(wavelengths.alpha2 - anode.alpha2) < tolerance) {
      return &anode;
    }
  }
  return nullptr;
}

}  // namespace indexprep
