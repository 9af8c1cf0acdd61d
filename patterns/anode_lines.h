// A pair of wavelengths a file states told as one anode's, for its Kβ and its share of Kα2.
#pragma once

#include <cmath>

#include "base/anode_lines.h"
#include "patterns/pattern.h"

namespace indexprep {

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

/// The share of Kα2 a doublet of `wavelengths`, which state none, is fitted with: its anode's
/// where the pair is one's, 0.5 otherwise.
inline double usual_alpha2_ratio(const StatedWavelengths& wavelengths) {
  const AnodeLines* anode = anode_of(wavelengths, 5e-4);
  return anode != nullptr ? anode->ratio : 0.5;
}

}  // namespace indexprep
