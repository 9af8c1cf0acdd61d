// Savitzky–Golay filters: the value and the second derivative at a point from a cubic fitted
// by least squares to the 2m + 1 evenly spaced points around it. At the centre of a symmetric
// window the odd terms drop out, so the cubic's value and curvature are the quadratic's:
// with S2 = Σj², S4 = Σj⁴ over j = −m..m and N = 2m + 1, the weights are
// (S4 − S2·j²)/(N·S4 − S2²) for the value and 2·(N·j² − S2)/(N·S4 − S2²) for the curvature.
#pragma once

#include <cstddef>
#include <vector>

namespace indexprep {

struct SavitzkyGolayWeights {
  std::vector<double> value;      ///< at j = −m..m, index j + m
  std::vector<double> curvature;  ///< second derivative per step², index j + m
};

SavitzkyGolayWeights savitzky_golay_weights(int half_width);

/// A profile smoothed by the cubic of `points` (odd, at least 5) points: the value, the second
/// derivative by 2θ (per degree²) and its standard uncertainty from the points' own, each at
/// every point; `first` to `last` (inclusive) are the points with a whole window, the others
/// hold the raw value and a zero curvature.
struct SmoothedProfile {
  std::vector<double> value;
  std::vector<double> curvature;
  std::vector<double> curvature_esd;
  std::size_t first = 0;
  std::size_t last = 0;
};

SmoothedProfile smoothed_profile(const std::vector<double>& intensity,
                                 const std::vector<double>& esd, double step, int points);

}  // namespace indexprep
