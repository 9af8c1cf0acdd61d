#include "search/kalpha2_companions.h"

#include <algorithm>
#include <cmath>

namespace indexprep {

namespace {

// `candidate`'s height as a share of `line`'s is the ratio's, within what overlap and noise
// make of it.
bool share_of_ratio(const SearchMinimum& candidate, const SearchMinimum& line,
                    const Doublet& doublet) {
  // The companion's height as the search sees it holds the line's tail as well: up to some
  // 1.6 times the ratio's share where they are a width apart.
  const double share = candidate.height / line.height;
  return share >= 0.3 * doublet.ratio && share <= 1.6 * doublet.ratio;
}

// A minimum at the Kα2 angle of `line`, within `widths` of its width (the search's positions
// are good to a third of a width; where a twin and a line merge, to under a half), with the share
// of its height.
bool at_companion_of(const SearchMinimum& candidate, const SearchMinimum& line,
                     const Doublet& doublet, double step, double widths) {
  double companion = 0;
  double slope = 0;
  if (!doublet.companion(line.two_theta, companion, slope)) {
    return false;
  }
  const double tolerance = std::max(widths * line.fwhm, 1.5 * step);
  return std::fabs(companion - candidate.two_theta) <= tolerance &&
         share_of_ratio(candidate, line, doublet);
}

}  // namespace

SeparatedLines separated_lines(const std::vector<SearchMinimum>& minima, const Doublet& doublet,
                               double step) {
  SeparatedLines out;
  for (std::size_t j = 0; j < minima.size(); ++j) {
    const SearchMinimum& minimum = minima[j];
    bool companion_found = false;
    if (doublet.doubled()) {
      // A line that falls on another's Kα2 angle is higher than a twin alone would be, and
      // has its own twin beyond it; a Kα2 companion has none.
      bool has_twin = false;
      for (std::size_t k = j + 1; k < minima.size() && !has_twin; ++k) {
        has_twin = at_companion_of(minima[k], minimum, doublet, step, 0.45);
      }
      for (std::size_t k = out.lines.size(); k-- > 0 && !companion_found;) {
        const SearchMinimum& line = out.lines[k];
        if (line.two_theta < minimum.two_theta - 2.0) {
          break;  // Kα2 is never two degrees beyond Kα1 below 150°
        }
        const bool line_of_its_own =
            has_twin && minimum.height > 1.15 * doublet.ratio * line.height;
        if (!line_of_its_own && at_companion_of(minimum, line, doublet, step, 0.35)) {
          out.companions.push_back({minimum.two_theta, k});
          companion_found = true;
        }
      }
    }
    if (!companion_found) {
      out.lines.push_back(minimum);
    }
  }
  return out;
}

std::vector<std::size_t> twin_candidates(const std::vector<FoundPeak>& peaks,
                                         const Doublet& doublet) {
  std::vector<std::size_t> twin_of(peaks.size(), peaks.size());
  if (!doublet.doubled()) {
    return twin_of;
  }
  for (std::size_t k = 0; k < peaks.size(); ++k) {
    for (std::size_t i = 0; i < peaks.size(); ++i) {
      double companion = 0;
      double slope = 0;
      const FoundPeak& line = peaks[i];
      if (i == k || !line.fitted || line.height <= peaks[k].height ||
          !doublet.companion(line.two_theta, companion, slope)) {
        continue;
      }
      if (std::fabs(companion - peaks[k].two_theta) <= 0.35 * line.fwhm) {
        twin_of[k] = i;
        break;
      }
    }
  }
  return twin_of;
}

}  // namespace indexprep
