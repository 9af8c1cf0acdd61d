// From a measured pattern to its peaks: the lines' width and the background, the
// second-derivative search, the Kα2 companions set apart, the profile fit, a second look in
// what the fitted lines leave, the review of the fitted lines by the fit itself, and the
// background and profile reported.
#pragma once

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/peak_search.h"

namespace indexprep {

/// The peaks of `pattern` as `settings` ask. A `smoothing_points` that is even is taken as the
/// next odd number. Nothing is searched, with `problem` said, where the pattern has fewer
/// than 15 points, or the range asked fewer than 15 of them, no positive step or the threshold
/// is not positive.
FoundPeaks find_peaks(const Pattern& pattern, const SearchSettings& settings);

}  // namespace indexprep
