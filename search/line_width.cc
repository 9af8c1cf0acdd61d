#include "search/line_width.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "search/background.h"
#include "search/profile_fit.h"

namespace indexprep {

namespace {

constexpr std::size_t kLinesMeasured = 15;
constexpr std::size_t kWidestWalk = 400;  // points either side of a top
// The widest line worth searching, degrees, and the most points a mean is taken over.
constexpr double kWidestLine = 0.4;
constexpr std::size_t kWidestMean = 63;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The mean of the `points` (odd) around each point less the background there; 0 at the ends,
// where the points do not reach.
std::vector<double> net_mean(const std::vector<double>& values,
                             const std::vector<double>& background, std::size_t points) {
  const std::size_t half = points / 2;
  std::vector<double> net(values.size(), 0.0);
  for (std::size_t i = half; i + half < values.size(); ++i) {
    double sum = values[i - half];
    for (std::size_t k = i - half + 1; k <= i + half; ++k) {
      sum += values[k];
    }
    net[i] = sum / static_cast<double>(points) - background[i];
  }
  return net;
}

}  // namespace

double sampling_step(const Pattern& pattern) {
  if (pattern.step > 0) {
    return pattern.step;
  }
  std::vector<double> spacings;
  for (std::size_t i = 1; i < pattern.two_theta.size(); ++i) {
    spacings.push_back(pattern.two_theta[i] - pattern.two_theta[i - 1]);
  }
  return spacings.empty() ? 0 : median(spacings);
}

double typical_line_width(const Pattern& pattern, double step, const Doublet& doublet,
                          double fallback) {
  const std::size_t n = pattern.intensity.size();
  if (n < 7 || !(step > 0)) {
    return fallback;
  }
  // A one-degree clipping takes off lines up to some 0.4° wide, the widest worth searching.
  const std::vector<double> background =
      estimated_background(pattern.intensity, kWidestLine / step);
  // The tops are looked for on a running mean of three points; where none stands out of its
  // noise there, on means of more points: a weak broad line stands out of the noise of a mean
  // over its width, as it does of the cubic the search smooths it with.
  std::vector<double> net;
  std::vector<std::size_t> tops;
  for (std::size_t mean_points = 3; tops.empty() && mean_points <= kWidestMean;
       mean_points = 2 * mean_points + 1) {
    if (mean_points > 3 && static_cast<double>(mean_points) * step > kWidestLine) {
      break;
    }
    net = net_mean(pattern.intensity, background, mean_points);
    const double per_point = std::sqrt(3.0 / static_cast<double>(mean_points));
    const std::size_t half = mean_points / 2;
    for (std::size_t i = std::max<std::size_t>(2, half); i + std::max<std::size_t>(2, half) < n;
         ++i) {
      const bool highest = net[i] >= net[i - 1] && net[i] > net[i + 1] && net[i] >= net[i - 2] &&
                           net[i] > net[i + 2];
      if (highest && net[i] > 10 * per_point * pattern.esd[i]) {
        tops.push_back(i);
      }
    }
  }
  std::sort(tops.begin(), tops.end(),
            [&net](std::size_t a, std::size_t b) { return net[a] > net[b]; });
  std::vector<double> widths;
  std::vector<SearchMinimum> clear_lines;
  std::vector<std::pair<double, double>> spans;
  for (const std::size_t top : tops) {
    if (widths.size() == kLinesMeasured) {
      break;
    }
    const double half = net[top] / 2;
    std::size_t left = top;
    while (left > 0 && top - left < kWidestWalk && net[left] > half) {
      --left;
    }
    std::size_t right = top;
    while (right + 1 < n && right - top < kWidestWalk && net[right] > half) {
      ++right;
    }
    if (net[left] > half || net[right] > half) {
      continue;
    }
    const double x_left =
        pattern.two_theta[left] + (half - net[left]) / (net[left + 1] - net[left]) *
                                      (pattern.two_theta[left + 1] - pattern.two_theta[left]);
    const double x_right = pattern.two_theta[right - 1] +
                           (net[right - 1] - half) / (net[right - 1] - net[right]) *
                               (pattern.two_theta[right] - pattern.two_theta[right - 1]);
    // A top inside the span of a stronger one is a shoulder of it, not a line of its own.
    const double x = pattern.two_theta[top];
    const bool inside = std::any_of(spans.begin(), spans.end(), [x](const auto& span) {
      return x >= span.first && x <= span.second;
    });
    if (inside) {
      continue;
    }
    spans.emplace_back(x_left, x_right);
    // Twice the half width on the low side: a Kα2 twin only ever widens the high side.
    const double bend = net[top - 1] - 2 * net[top] + net[top + 1];
    const double vertex = bend < 0 ? x + (net[top - 1] - net[top + 1]) / (2 * bend) * step : x;
    widths.push_back(2 * (vertex - x_left));
    SearchMinimum line;
    line.two_theta = vertex;
    line.height = net[top];
    line.fwhm = widths.back();
    line.point = top;
    clear_lines.push_back(line);
  }
  if (widths.empty()) {
    return fallback;
  }
  // The half-height widths are only a start: the lines' Kα2 twins and their neighbours' tails
  // widen them, so the lines are fitted, each as the profile fit does, for their FWHM.
  std::sort(
      clear_lines.begin(), clear_lines.end(),
      [](const SearchMinimum& a, const SearchMinimum& b) { return a.two_theta < b.two_theta; });
  std::vector<double> fitted_widths;
  for (const FoundPeak& peak : fitted_lines(pattern, background, clear_lines, doublet)) {
    if (peak.fitted) {
      fitted_widths.push_back(peak.fwhm);
    }
  }
  // Between two steps and 150: the clipping and the smoothing, which grow with the width, stay
  // a bounded cost per point.
  return std::clamp(median(fitted_widths.empty() ? widths : fitted_widths), 2 * step, 150 * step);
}

}  // namespace indexprep
