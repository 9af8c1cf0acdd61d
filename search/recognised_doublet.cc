#include "search/recognised_doublet.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include "search/background.h"
#include "search/line_profile.h"
#include "search/line_width.h"
#include "search/savitzky_golay.h"

namespace indexprep {

namespace {

constexpr std::size_t kFewestPoints = 15;
// A tube's Kα2 twin has half the height of its line; the search's heights hold the other's
// flank as well, and noise, but never make a twin of a quarter or of four fifths.
constexpr double kLeastShare = 0.25;
constexpr double kMostShare = 0.8;
// Fewer doublets than this a pattern of one wavelength may show by chance.
constexpr int kFewestDoublets = 4;

struct AnodeCount {
  int doublets = 0;
  int resolved = 0;
  /// The doublets each weighed by how near its twin stands to the Kα2 angle (1 on it, 0 at
  /// the tolerance): of two anodes whose splittings differ by a few per cent, the lines'
  /// own one fits every twin closely, the other only within the tolerance.
  double closeness = 0;
};

// How many of the `strong` lines (indices into `minima`, strongest first) have a twin at the
// Kα2 angle `doublet` gives them. A twin found is no strong line of its own.
AnodeCount counted_doublets(const std::vector<SearchMinimum>& minima,
                            const std::vector<std::size_t>& strong, const Doublet& doublet,
                            double step) {
  AnodeCount count;
  std::vector<bool> twin(minima.size(), false);
  for (const std::size_t at : strong) {
    const SearchMinimum& line = minima[at];
    double companion = 0;
    double slope = 0;
    if (twin[at] || !doublet.companion(line.two_theta, companion, slope) ||
        companion - line.two_theta <= line.fwhm) {
      continue;
    }
    ++count.resolved;
    const double tolerance = std::max(line.fwhm / 3, 1.5 * step);
    const auto first = std::lower_bound(
        minima.begin(), minima.end(), companion - tolerance,
        [](const SearchMinimum& minimum, double angle) { return minimum.two_theta < angle; });
    std::size_t best = minima.size();
    double nearest = tolerance;
    for (auto k = static_cast<std::size_t>(first - minima.begin());
         k < minima.size() && minima[k].two_theta <= companion + tolerance; ++k) {
      const double share = minima[k].height / line.height;
      const double off = std::fabs(minima[k].two_theta - companion);
      if (k != at && !twin[k] && off <= nearest && share >= kLeastShare && share <= kMostShare) {
        best = k;
        nearest = off;
      }
    }
    if (best < minima.size()) {
      twin[best] = true;
      ++count.doublets;
      count.closeness += 1 - nearest / tolerance;
    }
  }
  return count;
}

}  // namespace

RecognisedDoublet recognised_doublet(const Pattern& pattern, const SearchSettings& settings) {
  RecognisedDoublet out;
  const std::size_t n = pattern.two_theta.size();
  if (n < kFewestPoints || pattern.intensity.size() != n || pattern.esd.size() != n ||
      !(settings.threshold > 0)) {
    return out;
  }
  const double step = sampling_step(pattern);
  if (!(step > 0)) {
    return out;
  }
  // Searched as the pattern of one wavelength it is said to be, so that twins are lines.
  const Doublet single;
  const double fwhm = typical_line_width(pattern, step, single, 5 * step);
  int points =
      settings.smoothing_points > 0 ? settings.smoothing_points : smoothing_points_for(fwhm, step);
  points = std::clamp(points | 1, 5, static_cast<int>(std::min<std::size_t>(n / 2 | 1, 1001)));
  const std::vector<double> background = estimated_background(pattern.intensity, fwhm / step);
  const SmoothedProfile profile = smoothed_profile(pattern.intensity, pattern.esd, step, points);
  const std::vector<SearchMinimum> minima =
      second_derivative_minima(pattern, profile, background, settings);
  double highest = 0;
  for (const SearchMinimum& minimum : minima) {
    highest = std::max(highest, minimum.height);
  }
  std::vector<std::size_t> strong;
  for (std::size_t at = 0; at < minima.size(); ++at) {
    if (minima[at].height >= highest / 20) {
      strong.push_back(at);
    }
  }
  std::stable_sort(strong.begin(), strong.end(), [&minima](std::size_t a, std::size_t b) {
    return minima[a].height > minima[b].height;
  });
  AnodeCount best;
  for (const AnodeLines& anode : kAnodeLines) {
    Doublet doublet;
    doublet.alpha1 = anode.alpha1;
    doublet.alpha2 = anode.alpha2;
    doublet.ratio = anode.ratio;
    const AnodeCount count = counted_doublets(minima, strong, doublet, step);
    const bool passes = count.doublets >= kFewestDoublets && 2 * count.doublets > count.resolved;
    if (passes && (out.anode == nullptr || count.closeness > best.closeness)) {
      out.anode = &anode;
      best = count;
    }
  }
  out.doublets = best.doublets;
  out.resolved = best.resolved;
  return out;
}

}  // namespace indexprep
