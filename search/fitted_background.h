// The background a search reports and draws. The lines were fitted each on a straight
// background of its own stretch, and their heights stand on it: under those stretches the
// background is that straight line, found again with the lines as fitted; between them it is
// what clipping leaves of the pattern less the lines.
#pragma once

#include <vector>

#include "patterns/pattern.h"
#include "search/found_peaks.h"
#include "search/line_profile.h"

namespace indexprep {

/// At every point of `pattern`: under each stretch of `peaks` (lines within three widths of
/// each other, some widths beyond, Kα2 included) the weighted least-squares straight line
/// through the pattern less `lines_alone` (the peaks' profiles), unless it falls three σ of a
/// point under `clipped` somewhere; `clipped` elsewhere.
std::vector<double> fitted_background(const Pattern& pattern,
                                      const std::vector<double>& lines_alone,
                                      const std::vector<FoundPeak>& peaks, const Doublet& doublet,
                                      const std::vector<double>& clipped);

}  // namespace indexprep
