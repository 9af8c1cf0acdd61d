// The method is the statistics-sensitive non-linear iterative peak clipping (SNIP) of Ryan et
// al. (1988) on the square root of the counts: there Poisson noise has one width whatever
// the level, so the clipping cuts as deep under a strong background as under a weak one. The
// root profile is first averaged over half a line width, or the clipping would follow the
// lowest points of the noise; then, for a window p of 1 up to some two and a half line
// widths, every point is lowered to the mean of the points p either side where that is
// lower (within p of an end, to the one point p inside where that is lower). A line's sides
// are clipped away once p reaches its base; a hump degrees wide barely curves over any such p
// and stays.
#include "search/background.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace indexprep {

std::vector<double> estimated_background(const std::vector<double>& intensity, double fwhm_points) {
  const std::size_t n = intensity.size();
  std::vector<double> root(n);
  for (std::size_t i = 0; i < n; ++i) {
    root[i] = std::sqrt(std::max(intensity[i], 0.0));
  }
  const auto averaged_over =
      static_cast<std::size_t>(std::clamp(std::lround(fwhm_points / 2), 1L, 50L));
  std::vector<double> clipped(n);
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t from = i >= averaged_over ? i - averaged_over : 0;
    const std::size_t to = std::min(n - 1, i + averaged_over);
    double sum = 0;
    for (std::size_t k = from; k <= to; ++k) {
      sum += root[k];
    }
    clipped[i] = sum / static_cast<double>(to - from + 1);
  }
  const auto widest = static_cast<std::size_t>(std::clamp(
      std::lround(2.5 * fwhm_points), 3L, static_cast<long>(std::max<std::size_t>(n / 4, 3))));
  std::vector<double> next = clipped;
  for (std::size_t p = 1; p <= widest && 2 * p < n; ++p) {
    for (std::size_t i = 0; i < n; ++i) {
      // Within p of an end only one side is there; a line cut by the end is clipped from it.
      const bool has_left = i >= p;
      const bool has_right = i + p < n;
      const double beside = has_left && has_right ? (clipped[i - p] + clipped[i + p]) / 2
                            : has_left            ? clipped[i - p]
                                                  : clipped[i + p];
      next[i] = std::min(clipped[i], beside);
    }
    clipped.swap(next);
  }
  for (double& value : clipped) {
    value *= value;
  }
  return clipped;
}

}  // namespace indexprep
