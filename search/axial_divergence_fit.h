// The instrument's axial divergence, fitted from the pattern itself: a lab diffractometer's
// Soller slits or a neutron instrument's collimation set it, and files do not state it. It
// shows most in the lines far from 90°, where their tails are longest.
#pragma once

#include <vector>

#include "patterns/pattern.h"
#include "search/line_profile.h"
#include "search/peak_search.h"

namespace indexprep {

/// The largest divergence fitted (S/L = H/L): 0.05 leaves a line at 10° a tail of 1.8°.
inline constexpr double kLargestAxialDivergence = 0.05;

/// The divergence, 0 to `kLargestAxialDivergence`, whose profile fits best (least χ² in all)
/// six of `lines` (in rising 2θ, over `background`): the highest by their height and the
/// widths their tails would span, among those no neighbour half as high crowds (nor more than
/// eight) and whose longest tail spans at most 20 widths, each fitted
/// with its neighbours over one window for every divergence tried; 0 where there are none, or
/// where no tail lowers χ² significantly.
double fitted_axial_divergence(const Pattern& pattern, const std::vector<double>& background,
                               const std::vector<SearchMinimum>& lines, const Doublet& doublet);

}  // namespace indexprep
