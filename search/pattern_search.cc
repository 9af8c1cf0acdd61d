#include "search/pattern_search.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <optional>

#include "records/output_fields.h"
#include "search/artefact_peaks.h"
#include "search/axial_divergence_fit.h"
#include "search/background.h"
#include "search/fitted_background.h"
#include "search/fitted_profile.h"
#include "search/kalpha2_companions.h"
#include "search/kbeta_lines.h"
#include "search/line_profile.h"
#include "search/line_review.h"
#include "search/line_width.h"
#include "search/profile_fit.h"
#include "search/residual_lines.h"
#include "search/savitzky_golay.h"

namespace indexprep {

namespace {

constexpr std::size_t kFewestPoints = 15;

// The peaks in rising 2θ, and of two closer than the stronger one's width only the stronger:
// no profile tells two lines apart there, and a real line's asymmetry (the low-angle tail of
// axial divergence) is fitted as just such a second peak in its flank. The companions follow
// their lines.
void ordered_and_single(FoundPeaks& found) {
  std::vector<std::size_t> order(found.peaks.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&found](std::size_t a, std::size_t b) {
    return found.peaks[a].two_theta < found.peaks[b].two_theta;
  });
  std::vector<std::size_t> new_index(found.peaks.size());
  std::vector<FoundPeak> kept;
  for (const std::size_t old : order) {
    const FoundPeak& peak = found.peaks[old];
    const FoundPeak* stronger =
        kept.empty() ? nullptr : (peak.height > kept.back().height ? &peak : &kept.back());
    if (stronger != nullptr && peak.two_theta - kept.back().two_theta < stronger->fwhm) {
      if (peak.height > kept.back().height) {
        kept.back() = peak;
      }
      new_index[old] = kept.size() - 1;
      continue;
    }
    new_index[old] = kept.size();
    kept.push_back(peak);
  }
  for (SetApartCompanion& companion : found.set_apart) {
    companion.line = new_index[companion.line];
  }
  found.peaks = std::move(kept);
}

// `hidden` merged into `lines` in rising 2θ, the companions' lines following theirs.
void with_hidden_lines(std::vector<SearchMinimum>& lines, const std::vector<SearchMinimum>& hidden,
                       std::vector<SetApartCompanion>& companions, std::vector<bool>& second_look) {
  std::vector<SearchMinimum> merged;
  second_look.clear();
  std::vector<std::size_t> new_index(lines.size());
  std::size_t next_hidden = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    while (next_hidden < hidden.size() && hidden[next_hidden].two_theta < lines[i].two_theta) {
      merged.push_back(hidden[next_hidden++]);
      second_look.push_back(true);
    }
    new_index[i] = merged.size();
    merged.push_back(lines[i]);
    second_look.push_back(false);
  }
  for (; next_hidden < hidden.size(); ++next_hidden) {
    merged.push_back(hidden[next_hidden]);
    second_look.push_back(true);
  }
  for (SetApartCompanion& companion : companions) {
    companion.line = new_index[companion.line];
  }
  lines = std::move(merged);
}

}  // namespace

FoundPeaks find_peaks(const Pattern& pattern, const SearchSettings& settings) {
  FoundPeaks found;
  found.threshold = settings.threshold;
  const std::size_t n = pattern.two_theta.size();
  if (n < kFewestPoints || pattern.intensity.size() != n || pattern.esd.size() != n) {
    found.problem = "fewer than 15 points";
    return found;
  }
  const double step = sampling_step(pattern);
  if (!(step > 0)) {
    found.problem = "no step between the points";
    return found;
  }
  if (!(settings.threshold > 0)) {
    found.problem = "a threshold that is not positive";
    return found;
  }
  const bool whole = settings.to <= settings.from;
  found.from = whole ? pattern.two_theta.front() : settings.from;
  found.to = whole ? pattern.two_theta.back() : settings.to;
  // A range beyond the points would be said as searched, and find nothing.
  const auto inside = static_cast<std::size_t>(std::count_if(
      pattern.two_theta.begin(), pattern.two_theta.end(),
      [&](double two_theta) { return two_theta >= found.from && two_theta <= found.to; }));
  if (inside < kFewestPoints) {
    found.problem = "the range " + fixed_decimal(settings.from, 2) + "-" +
                    fixed_decimal(settings.to, 2) + " deg holds " +
                    (inside == 0 ? std::string("no point") : std::to_string(inside) + " points") +
                    " of the pattern (" + fixed_decimal(pattern.two_theta.front(), 2) + "-" +
                    fixed_decimal(pattern.two_theta.back(), 2) + " deg)";
    return found;
  }
  Doublet doublet = doublet_of(pattern.wavelengths);
  found.typical_fwhm = typical_line_width(pattern, step, doublet, 5 * step);
  int points = settings.smoothing_points > 0 ? settings.smoothing_points
                                             : smoothing_points_for(found.typical_fwhm, step);
  points = std::clamp(points | 1, 5, static_cast<int>(std::min<std::size_t>(n / 2 | 1, 1001)));
  found.smoothing_points = points;
  found.background = estimated_background(pattern.intensity, found.typical_fwhm / step);
  const SmoothedProfile profile = smoothed_profile(pattern.intensity, pattern.esd, step, points);
  found.doubled = doublet.doubled();
  found.alpha2_ratio = doublet.ratio;
  const SeparatedLines separated = separated_lines(
      second_derivative_minima(pattern, profile, found.background, settings), doublet, step);
  std::vector<SearchMinimum> lines = separated.lines;
  found.set_apart = separated.companions;
  if (settings.fit_axial_divergence) {
    doublet.axial_divergence = fitted_axial_divergence(pattern, found.background, lines, doublet);
    found.axial_fitted = true;
    found.axial_divergence = doublet.axial_divergence;
  }
  found.peaks = fitted_lines(pattern, found.background, lines, doublet);
  const std::vector<SearchMinimum> hidden = residual_lines(
      pattern, found.background, fitted_profile(pattern, found.background, found.peaks, doublet),
      lines, settings, points, step);
  std::vector<bool> second_look;
  if (!hidden.empty()) {
    with_hidden_lines(lines, hidden, found.set_apart, second_look);
    std::vector<std::optional<FoundPeak>> earlier;
    earlier.reserve(second_look.size());
    std::size_t first_look = 0;
    for (const bool second : second_look) {
      earlier.push_back(second ? std::nullopt
                               : std::optional<FoundPeak>(found.peaks[first_look++]));
    }
    found.peaks = refitted_lines(pattern, found.background, lines, doublet, earlier);
  }
  review_fitted_lines(pattern, found, doublet, second_look, settings.threshold);
  // The profile is the fit's, every peak of it, those too that are taken as the flank of a
  // stronger line next. Between the fitted stretches the background is clipped again from the
  // pattern less the fitted lines (under a crowd of lines the first clipping cannot reach
  // down between them); under them it is the straight line their fits stand on.
  const std::vector<FoundPeak> as_fitted = found.peaks;
  ordered_and_single(found);
  const std::vector<double> lines_alone =
      fitted_profile(pattern, std::vector<double>(n, 0.0), as_fitted, doublet);
  std::vector<double> without_lines(n);
  for (std::size_t i = 0; i < n; ++i) {
    without_lines[i] = pattern.intensity[i] - lines_alone[i];
  }
  found.background =
      fitted_background(pattern, lines_alone, as_fitted, doublet,
                        estimated_background(without_lines, found.typical_fwhm / step));
  found.profile = found.background;
  for (std::size_t i = 0; i < n; ++i) {
    found.profile[i] += lines_alone[i];
  }
  // Fitted with the rest, so that the profile and the difference show them, but no line; a
  // spike is no strong line whose Kβ a weaker one could be.
  set_apart_spikes(pattern, found);
  set_apart_kbeta_lines(pattern.wavelengths, found);
  return found;
}

}  // namespace indexprep
