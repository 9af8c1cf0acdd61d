#include "search/fitted_background.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "search/axial_divergence.h"

namespace indexprep {

namespace {

// As far as the profile fit's windows reach beyond their outer lines, in widths.
constexpr double kReachWidths = 2.5;

// The ends of a line's profile, its twin and its axial-divergence tail included.
double right_end(const FoundPeak& peak, const Doublet& doublet) {
  double twin = 0;
  double slope = 0;
  const double right = doublet.companion(peak.two_theta, twin, slope) ? twin : peak.two_theta;
  return right + std::max(0.0, axial_tail(right, doublet.axial_divergence)) +
         kReachWidths * peak.fwhm;
}

double left_end(const FoundPeak& peak, const Doublet& doublet) {
  return peak.two_theta + std::min(0.0, axial_tail(peak.two_theta, doublet.axial_divergence)) -
         kReachWidths * peak.fwhm;
}

}  // namespace

std::vector<double> fitted_background(const Pattern& pattern,
                                      const std::vector<double>& lines_alone,
                                      const std::vector<FoundPeak>& peaks, const Doublet& doublet,
                                      const std::vector<double>& clipped) {
  std::vector<double> background = clipped;
  std::size_t first = 0;
  while (first < peaks.size()) {
    std::size_t last = first;
    double right = right_end(peaks[first], doublet);
    while (last + 1 < peaks.size() && left_end(peaks[last + 1], doublet) <= right) {
      ++last;
      right = std::max(right, right_end(peaks[last], doublet));
    }
    const std::size_t from = point_at_or_after(pattern, left_end(peaks[first], doublet));
    const std::size_t to = point_at_or_after(pattern, right);
    first = last + 1;
    if (to < from + 3) {
      continue;
    }
    // The straight line a + b·(x − centre) by weighted least squares: two normal equations.
    const double centre = (pattern.two_theta[from] + pattern.two_theta[to - 1]) / 2;
    double s = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    for (std::size_t i = from; i < to; ++i) {
      const double w = pattern.esd[i] > 0 ? 1 / (pattern.esd[i] * pattern.esd[i]) : 1.0;
      const double x = pattern.two_theta[i] - centre;
      const double y = pattern.intensity[i] - lines_alone[i];
      s += w;
      sx += w * x;
      sxx += w * x * x;
      sy += w * y;
      sxy += w * x * y;
    }
    const double determinant = s * sxx - sx * sx;
    if (!(determinant > 0)) {
      continue;
    }
    const double level = (sxx * sy - sx * sxy) / determinant;
    const double slope = (s * sxy - sx * sy) / determinant;
    // A line well under the clipped background says the lines' model overshoots the pattern
    // there (a line's shape is never quite a pseudo-Voigt), not that the background is that
    // low: the clipped one stays.
    bool below = false;
    for (std::size_t i = from; i < to && !below; ++i) {
      const double straight = level + slope * (pattern.two_theta[i] - centre);
      below = straight <
              clipped[i] - 3 * std::max(pattern.esd[i], std::sqrt(std::max(clipped[i], 1.0)));
    }
    if (below) {
      continue;
    }
    for (std::size_t i = from; i < to; ++i) {
      background[i] = level + slope * (pattern.two_theta[i] - centre);
    }
  }
  return background;
}

}  // namespace indexprep
