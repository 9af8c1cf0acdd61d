// The fitted lines looked over before they are reported. Each question is put to the fit
// itself: a peak's neighbours are fitted again with one account of them and with another, and
// the rise in χ², in units of χ² per degree of freedom, is about the square of the
// significance in σ of what the one account has and the other has not, whatever the
// profile's misfit elsewhere.
#pragma once

#include <vector>

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/line_profile.h"

namespace indexprep {

/// Looks over `found.peaks` (in rising 2θ, fitted over `found.background`):
/// - a peak at the Kα2 angle of a stronger one is that one's twin, counted as set apart,
///   where its fit failed or where it adds less than `threshold` σ (the stronger line's own
///   twin holds what is there);
/// - a peak whose Kα1 angle would lie under a stronger line's twin, where no peak is, is
///   the twin of a line hidden there where the line at that angle fits as well as the peak:
///   the line takes its place and the peak is set apart;
/// - a peak the second look found (`second_look`, by index), or one the fit left lower than
///   `threshold` σ of a point, stays only where its fit holds and it adds `threshold` σ.
void review_fitted_lines(const Pattern& pattern, FoundPeaks& found, const Doublet& doublet,
                         const std::vector<bool>& second_look, double threshold);

}  // namespace indexprep
