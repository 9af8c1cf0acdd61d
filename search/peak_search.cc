#include "search/peak_search.h"

#include <algorithm>
#include <cmath>

namespace indexprep {

namespace {

// The FWHM of a line whose second derivative is negative over `span`: √(8 ln 2)/2 ≈ 1.18
// times for a Gaussian, √3 for a Lorentzian; between them for the usual mixed line.
constexpr double kFwhmPerNegativeSpan = 1.35;

struct Minimum {
  std::size_t point;
  double curvature;
  double esd;
};

bool in_range(double two_theta, const SearchSettings& settings) {
  return settings.to <= settings.from || (two_theta >= settings.from && two_theta <= settings.to);
}

// Where the second derivative crosses zero going away from `point`, or turns back up
// towards a neighbour's minimum first; in degrees.
double negative_edge(const Pattern& pattern, const SmoothedProfile& profile, std::size_t point,
                     int direction) {
  std::size_t at = point;
  while (true) {
    const std::size_t next = direction < 0 ? at - 1 : at + 1;
    if ((direction < 0 && at <= profile.first) || (direction > 0 && at >= profile.last)) {
      return pattern.two_theta[at];
    }
    const double here = profile.curvature[at];
    const double there = profile.curvature[next];
    if (there >= 0) {
      const double fraction = here / (here - there);
      return pattern.two_theta[at] + fraction * (pattern.two_theta[next] - pattern.two_theta[at]);
    }
    if (there < here) {
      return pattern.two_theta[at];
    }
    at = next;
  }
}

double mean_variance(const Pattern& pattern, std::size_t point, std::size_t half) {
  const std::size_t from = point >= half ? point - half : 0;
  const std::size_t to = std::min(pattern.esd.size() - 1, point + half);
  double sum = 0;
  for (std::size_t k = from; k <= to; ++k) {
    sum += pattern.esd[k] * pattern.esd[k];
  }
  return sum / static_cast<double>(to - from + 1);
}

// Of the points of a pattern of noise alone, one in a few hundred has a smoothed top 3σ of a
// point above the background: over thousands of points some always do. The counts above the
// background over a line's width, against their own σ, tell the two apart: a line `threshold`
// σ of a point high and a few points wide has them twice `threshold` σ above zero, noise
// never.
bool stands_out(const Pattern& pattern, const SmoothedProfile& profile,
                const std::vector<double>& background, const SearchMinimum& line,
                double threshold) {
  const double step = pattern.two_theta[line.point + 1] - pattern.two_theta[line.point];
  const auto half = static_cast<std::size_t>(std::max(1L, std::lround(line.fwhm / (2 * step))));
  const std::size_t from = line.point >= half ? line.point - half : 0;
  const std::size_t to = std::min(pattern.two_theta.size() - 1, line.point + half);
  double area = 0;
  double variance = 0;
  for (std::size_t k = from; k <= to; ++k) {
    area += profile.value[k] - background[k];
    variance += pattern.esd[k] * pattern.esd[k];
  }
  return area >= 2 * threshold * std::sqrt(variance);
}

}  // namespace

int smoothing_points_for(double fwhm, double step) {
  if (!(step > 0) || !(fwhm > 0)) {
    return 5;
  }
  const long points = std::lround(fwhm / step);
  const long odd = points % 2 == 1 ? points : points + 1;
  return static_cast<int>(std::clamp(odd, 5L, 201L));
}

std::vector<SearchMinimum> second_derivative_minima(const Pattern& pattern,
                                                    const SmoothedProfile& profile,
                                                    const std::vector<double>& background,
                                                    const SearchSettings& settings) {
  const double threshold = settings.threshold;
  const std::size_t window_half = (profile.first > 0) ? profile.first : 1;
  std::vector<Minimum> kept;
  for (std::size_t i = profile.first + 1; i < profile.last; ++i) {
    const double d = profile.curvature[i];
    if (!(d < 0) || d > profile.curvature[i - 1] || d >= profile.curvature[i + 1] ||
        !in_range(pattern.two_theta[i], settings)) {
      continue;
    }
    const double height = profile.value[i] - background[i];
    if (-d < threshold * profile.curvature_esd[i] ||
        height < threshold * std::sqrt(mean_variance(pattern, i, window_half))) {
      continue;
    }
    const Minimum minimum{i, d, profile.curvature_esd[i]};
    // Against the minima kept so far, nearest first: of two with no rise between them that
    // stands out of the noise, the deeper stays.
    bool keep = true;
    while (!kept.empty()) {
      const Minimum& last = kept.back();
      const double ridge =
          *std::max_element(profile.curvature.begin() + static_cast<std::ptrdiff_t>(last.point),
                            profile.curvature.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      const bool last_shallower = last.curvature > minimum.curvature;
      const Minimum& shallower = last_shallower ? last : minimum;
      if (ridge - shallower.curvature >= threshold * shallower.esd) {
        break;
      }
      if (last_shallower) {
        kept.pop_back();
      } else {
        keep = false;
        break;
      }
    }
    if (keep) {
      kept.push_back(minimum);
    }
  }
  std::vector<SearchMinimum> found;
  for (const Minimum& minimum : kept) {
    const std::size_t i = minimum.point;
    const double before = profile.curvature[i - 1];
    const double here = profile.curvature[i];
    const double after = profile.curvature[i + 1];
    const double bend = before - 2 * here + after;
    const double offset = bend > 0 ? std::clamp((before - after) / (2 * bend), -0.5, 0.5) : 0.0;
    const double step = pattern.two_theta[i + 1] - pattern.two_theta[i];
    SearchMinimum line;
    line.point = i;
    line.two_theta = pattern.two_theta[i] + offset * step;
    line.height = profile.value[i] - background[i];
    line.fwhm = kFwhmPerNegativeSpan *
                (negative_edge(pattern, profile, i, 1) - negative_edge(pattern, profile, i, -1));
    line.fwhm = std::max(line.fwhm, 2 * step);
    if (stands_out(pattern, profile, background, line, threshold)) {
      found.push_back(line);
    }
  }
  return found;
}

}  // namespace indexprep
