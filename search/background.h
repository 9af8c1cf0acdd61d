// The background under a pattern's lines: what is left when every feature narrower than a
// few line widths is clipped away, so that a slowly varying background and an amorphous hump
// (degrees wide) stay and the lines (a tenth of a degree) go.
#pragma once

#include <vector>

namespace indexprep {

/// The background at every point of `intensity`, with lines of about `fwhm_points` points
/// (FWHM over the step) clipped off.
std::vector<double> estimated_background(const std::vector<double>& intensity, double fwhm_points);

}  // namespace indexprep
