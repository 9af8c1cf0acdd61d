// The pattern as the fitted lines describe it: the background and every line's profile.
#pragma once

#include <vector>

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/line_profile.h"

namespace indexprep {

/// `background` with every peak's profile (and its Kα2 twin) added, at every point.
std::vector<double> fitted_profile(const Pattern& pattern, const std::vector<double>& background,
                                   const std::vector<FoundPeak>& peaks, const Doublet& doublet);

}  // namespace indexprep
