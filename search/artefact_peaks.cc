#include "search/artefact_peaks.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace indexprep {

namespace {

// A line sampled at its step or finer has its neighbours at a quarter of its top or more (a
// Gaussian 1.4 steps wide has them there).
constexpr double kSpikeNeighbourShare = 0.25;
// How many σ of its own count a spike's point stands above the points two steps away.
constexpr double kSpikeSignificance = 8;

// The point nearest `two_theta`, and of it and its two neighbours the highest above
// `background`.
std::size_t highest_point_near(const Pattern& pattern, const std::vector<double>& background,
                               double two_theta) {
  const auto at = std::lower_bound(pattern.two_theta.begin(), pattern.two_theta.end(), two_theta);
  std::size_t nearest = static_cast<std::size_t>(at - pattern.two_theta.begin());
  nearest = std::min(nearest, pattern.two_theta.size() - 1);
  if (nearest > 0 &&
      two_theta - pattern.two_theta[nearest - 1] < pattern.two_theta[nearest] - two_theta) {
    --nearest;
  }
  std::size_t highest = nearest;
  for (std::size_t k = nearest > 0 ? nearest - 1 : 0;
       k <= std::min(nearest + 1, pattern.two_theta.size() - 1); ++k) {
    if (pattern.intensity[k] - background[k] > pattern.intensity[highest] - background[highest]) {
      highest = k;
    }
  }
  return highest;
}

// Against the mean of the points two steps either side rather than the background, so that a
// spike on a strong line's flank is told as one too.
bool is_spike(const Pattern& pattern, const std::vector<double>& background,
              const FoundPeak& peak) {
  const std::size_t top = highest_point_near(pattern, background, peak.two_theta);
  if (top < 2 || top + 2 >= pattern.two_theta.size()) {
    return false;
  }
  const std::vector<double>& y = pattern.intensity;
  const double base = (y[top - 2] + y[top + 2]) / 2;
  const double excess = y[top] - base;
  const double beside = std::max(y[top - 1], y[top + 1]) - base;
  // Over a weak line a few points wide the differences are the noise's: only a point standing
  // out of its noise by far is told from its neighbours.
  return excess > kSpikeSignificance * pattern.esd[top] && beside < kSpikeNeighbourShare * excess;
}

}  // namespace

void set_apart_spikes(const Pattern& pattern, FoundPeaks& found) {
  if (found.peaks.empty() || found.background.size() != pattern.two_theta.size()) {
    return;
  }
  std::vector<FoundPeak> kept;
  std::vector<std::size_t> index_of(found.peaks.size(), 0);
  std::vector<bool> gone(found.peaks.size(), false);
  for (std::size_t line = 0; line < found.peaks.size(); ++line) {
    const FoundPeak& peak = found.peaks[line];
    index_of[line] = kept.size();
    if (is_spike(pattern, found.background, peak)) {
      found.spikes_set_apart.push_back({peak.two_theta, peak.fwhm});
      gone[line] = true;
    } else {
      kept.push_back(peak);
    }
  }
  if (kept.size() == found.peaks.size()) {
    return;
  }
  std::vector<SetApartCompanion> companions;
  for (const SetApartCompanion& companion : found.set_apart) {
    if (!gone[companion.line]) {
      companions.push_back({companion.two_theta, index_of[companion.line]});
    }
  }
  found.set_apart = std::move(companions);
  found.peaks = std::move(kept);
}

}  // namespace indexprep
