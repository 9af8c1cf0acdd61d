#include "search/residual_lines.h"

#include <algorithm>
#include <cmath>

#include "search/savitzky_golay.h"

namespace indexprep {

std::vector<SearchMinimum> residual_lines(const Pattern& pattern,
                                          const std::vector<double>& background,
                                          const std::vector<double>& profile,
                                          const std::vector<SearchMinimum>& lines,
                                          const SearchSettings& settings, int points, double step) {
  std::vector<double> left(pattern.intensity.size());
  for (std::size_t i = 0; i < left.size(); ++i) {
    left[i] = pattern.intensity[i] - (profile[i] - background[i]);
  }
  // What is left is lines apart, no longer a crowd to be told apart: a cubic over half as many
  // points again sees them through more of their noise.
  const SmoothedProfile smoothed = smoothed_profile(left, pattern.esd, step, (3 * points / 2) | 1);
  std::vector<SearchMinimum> found;
  for (const SearchMinimum& candidate :
       second_derivative_minima(pattern, smoothed, background, settings)) {
    const bool known = std::any_of(lines.begin(), lines.end(), [&](const SearchMinimum& line) {
      return std::fabs(line.two_theta - candidate.two_theta) <= 1.0 * line.fwhm;
    });
    const double fitted_there = profile[candidate.point] - background[candidate.point];
    // What a line's misfit leaves is narrower than a line: its nearest neighbour's width.
    const auto nearest = std::min_element(
        lines.begin(), lines.end(), [&candidate](const SearchMinimum& a, const SearchMinimum& b) {
          return std::fabs(a.two_theta - candidate.two_theta) <
                 std::fabs(b.two_theta - candidate.two_theta);
        });
    const bool as_wide = nearest == lines.end() || candidate.fwhm >= 0.7 * nearest->fwhm;
    if (!known && as_wide && candidate.height >= 0.1 * fitted_there) {
      found.push_back(candidate);
    }
  }
  return found;
}

}  // namespace indexprep
