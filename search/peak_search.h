// The search proper: a line is where the smoothed second derivative of the pattern has a
// negative minimum that stands out of its noise. The second derivative of a cubic fitted to
// the points around each one (Savitzky–Golay) is negative over a line's top, whatever the
// background's slope, and a shoulder on a stronger line still makes a minimum of its own. A
// minimum is kept where it lies `threshold` of its own σ (from the points' esds) below zero,
// where the smoothed profile stands `threshold` σ of a point above the background, where the
// counts above the background over its width stand twice `threshold` of their σ (noise makes
// minima of the first two kinds now and then over thousands of points, never of the third),
// and where it rises `threshold` of its σ again on each side before the next minimum (a
// wiggle in one line's trough is not a second line).
#pragma once

#include <cstddef>
#include <vector>

#include "patterns/pattern.h"
#include "search/savitzky_golay.h"

namespace indexprep {

/// How a search is run; the defaults search the whole pattern.
struct SearchSettings {
  double threshold = 3;      ///< in σ of a point
  int smoothing_points = 0;  ///< the cubic's window; 0 chooses it from the step and the widths
  double from = 0;           ///< the range searched in degrees 2θ; the whole pattern where
  double to = 0;             ///< `to` is not above `from`
  /// The lines' tails of axial divergence fitted (one divergence for the pattern), and each
  /// line's angle the Bragg angle; without, lines are symmetric and stand at their maxima.
  bool fit_axial_divergence = false;
};

/// A line as the search sees it, before any fit.
struct SearchMinimum {
  double two_theta = 0;
  double height = 0;  ///< of the smoothed profile above the background
  double fwhm = 0;    ///< from the span of the negative second derivative
  std::size_t point = 0;
  /// `two_theta` is a line's angle as a fit gave it, not the maximum the search saw (which a
  /// tail of axial divergence moves off the angle).
  bool fitted_angle = false;
  /// The Lorentzian share a fit starts from: a fit's own where the line was fitted before.
  double eta = 0.5;
};

/// The cubic's window for lines `fwhm` wide at `step`: the odd number of points nearest the
/// FWHM, 5 at least (fewer do not fit a cubic with any freedom left) and 201 at most.
int smoothing_points_for(double fwhm, double step);

/// The lines found in `profile` (the pattern's, smoothed) over `background`, in rising 2θ.
std::vector<SearchMinimum> second_derivative_minima(const Pattern& pattern,
                                                    const SmoothedProfile& profile,
                                                    const std::vector<double>& background,
                                                    const SearchSettings& settings);

}  // namespace indexprep
