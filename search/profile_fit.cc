#include "search/profile_fit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "search/axial_divergence.h"
#include "search/least_squares_fit.h"
#include "search/line_group_model.h"

namespace indexprep {

namespace {

constexpr std::size_t kMostLinesFittedTogether = 8;
constexpr int kMostIterations = 60;
// A group's window reaches this many widths beyond its outer lines.
constexpr double kWindowWidths = 2.5;

FoundPeak search_values(const SearchMinimum& line, const Doublet& doublet, double step) {
  FoundPeak peak;
  peak.two_theta = line.two_theta;
  peak.two_theta_esd = step;
  peak.fwhm = line.fwhm;
  peak.height = doublet.doubled() ? line.height / (1 + doublet.ratio) : line.height;
  peak.eta = line.eta;
  peak.area = pseudo_voigt_area(peak.height, peak.fwhm, peak.eta);
  return peak;
}

// How far a line's profile reaches beyond its Kα1 angle on the right (its twin, and a
// tail above 90°) and on the left (a tail below 90°).
double reach_right(const SearchMinimum& line, const Doublet& doublet) {
  double companion = 0;
  double slope = 0;
  const double right =
      doublet.companion(line.two_theta, companion, slope) ? companion : line.two_theta;
  return right + std::max(0.0, axial_tail(right, doublet.axial_divergence));
}

double reach_left(const SearchMinimum& line, const Doublet& doublet) {
  return line.two_theta + std::min(0.0, axial_tail(line.two_theta, doublet.axial_divergence));
}

bool at_bound(double value, const ParameterBounds& bounds) {
  const double margin = 1e-6 * (bounds.highest - bounds.lowest);
  return value <= bounds.lowest + margin || value >= bounds.highest - margin;
}

struct WindowFit {
  FitResult fit;
  std::vector<ParameterBounds> bounds;
  std::size_t points = 0;
  bool ran = false;
};

// Lines `first` to `last` fitted together over the points from `left` to `right`.
WindowFit fit_window(const Pattern& pattern, const std::vector<double>& background,
                     const std::vector<SearchMinimum>& lines, std::size_t first, std::size_t last,
                     const Doublet& doublet, double step, double left, double right) {
  WindowFit out;
  const std::size_t from = point_at_or_after(pattern, left);
  const std::size_t to = point_at_or_after(pattern, right);
  const std::size_t parameters = 2 + 4 * (last - first + 1);
  if (to <= from || to - from < parameters + 5) {
    return out;
  }
  std::vector<double> x(pattern.two_theta.begin() + static_cast<std::ptrdiff_t>(from),
                        pattern.two_theta.begin() + static_cast<std::ptrdiff_t>(to));
  std::vector<double> y(pattern.intensity.begin() + static_cast<std::ptrdiff_t>(from),
                        pattern.intensity.begin() + static_cast<std::ptrdiff_t>(to));
  std::vector<double> weights(x.size());
  double largest = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double esd = pattern.esd[from + i];
    weights[i] = esd > 0 ? 1 / (esd * esd) : 1.0;
    largest = std::max(largest, std::fabs(y[i]));
  }
  left = x.front();
  right = x.back();
  const double centre = (left + right) / 2;
  const double background_left = background[from];
  const double background_right = background[to - 1];
  std::vector<double> start = {(background_left + background_right) / 2,
                               (background_right - background_left) / std::max(right - left, step)};
  const double spread = 10 * (largest + 1);
  out.bounds = {{-spread, spread}, {-spread / step, spread / step}};
  std::vector<std::size_t> nodes;
  for (std::size_t k = first; k <= last; ++k) {
    const FoundPeak guess = search_values(lines[k], doublet, step);
    const double wander = std::max(0.75 * guess.fwhm, 2 * step);
    // A tail leaves the maximum the search saw on its own side of the line's angle: the
    // angle may lie as far off as the tail reaches. The fit starts from the centroid, a sixth
    // of the way out, where the tail is short; a long one leaves the maximum close to the
    // angle, as most rays are seen near it, and the start moves half a width at most. A
    // fitted angle is where the line is.
    const double tail =
        lines[k].fitted_angle ? 0.0 : axial_tail(guess.two_theta, doublet.axial_divergence);
    const double half_width = guess.fwhm > 0 ? guess.fwhm / 2 : 0.0;
    const double toward = std::clamp(tail / 6, -half_width, half_width);
    start.insert(start.end(),
                 {guess.two_theta - toward, std::max(guess.height, 1e-9), guess.fwhm, guess.eta});
    out.bounds.push_back({guess.two_theta - wander - std::max(0.0, tail),
                          guess.two_theta + wander - std::min(0.0, tail)});
    nodes.push_back(axial_nodes_for(guess.two_theta, doublet.axial_divergence, guess.fwhm));
    out.bounds.push_back({0, spread});
    out.bounds.push_back({std::max(0.25 * guess.fwhm, step), 4 * guess.fwhm});
    out.bounds.push_back({0, 1});
  }
  out.points = x.size();
  const LineGroupModel model(std::move(x), centre, doublet, out.bounds, std::move(nodes));
  out.fit = fit_least_squares(model, y, weights, start, kMostIterations);
  out.ran = true;
  return out;
}

double mean_step(const Pattern& pattern) {
  return pattern.two_theta.size() > 1 ? (pattern.two_theta.back() - pattern.two_theta.front()) /
                                            static_cast<double>(pattern.two_theta.size() - 1)
                                      : 0.01;
}

// The peaks of lines `first` to `last` as `window` fitted them, into `out`; those that ran
// away keep what `out` held.
void take_fitted(const WindowFit& window, std::size_t first, std::size_t last,
                 std::vector<FoundPeak>& out) {
  if (!window.ran) {
    return;
  }
  const FitResult& fit = window.fit;
  const std::vector<ParameterBounds>& bounds = window.bounds;
  for (std::size_t k = first; k <= last; ++k) {
    const std::size_t at = 2 + 4 * (k - first);
    const double position = fit.parameters[at];
    const double height = fit.parameters[at + 1];
    const double fwhm = fit.parameters[at + 2];
    const double eta = fit.parameters[at + 3];
    const double variance = fit.covariance.n > 0 ? fit.covariance.at(at, at) : -1;
    const bool ran_away = !fit.converged || at_bound(position, bounds[at]) ||
                          at_bound(fwhm, bounds[at + 2]) || !(height > 0) || !(variance > 0) ||
                          !(std::sqrt(variance) < fwhm);
    if (ran_away) {
      continue;
    }
    FoundPeak& peak = out[k];
    peak.two_theta = position;
    peak.two_theta_esd = std::sqrt(variance);
    peak.height = height;
    peak.fwhm = fwhm;
    peak.eta = eta;
    peak.area = pseudo_voigt_area(height, fwhm, eta);
    peak.fitted = true;
  }
}

void fit_group(const Pattern& pattern, const std::vector<double>& background,
               const std::vector<SearchMinimum>& lines, std::size_t first, std::size_t last,
               const Doublet& doublet, double step, std::vector<FoundPeak>& out) {
  const double left = reach_left(lines[first], doublet) - kWindowWidths * lines[first].fwhm;
  const double right = reach_right(lines[last], doublet) + kWindowWidths * lines[last].fwhm;
  take_fitted(fit_window(pattern, background, lines, first, last, doublet, step, left, right),
              first, last, out);
}

}  // namespace

std::vector<FoundPeak> fitted_lines(const Pattern& pattern, const std::vector<double>& background,
                                    const std::vector<SearchMinimum>& lines,
                                    const Doublet& doublet) {
  return refitted_lines(pattern, background, lines, doublet, {});
}

std::vector<FoundPeak> refitted_lines(const Pattern& pattern, const std::vector<double>& background,
                                      const std::vector<SearchMinimum>& lines,
                                      const Doublet& doublet,
                                      const std::vector<std::optional<FoundPeak>>& earlier) {
  const double step = mean_step(pattern);
  std::vector<FoundPeak> out;
  out.reserve(lines.size());
  for (const SearchMinimum& line : lines) {
    out.push_back(search_values(line, doublet, step));
  }
  std::size_t first = 0;
  while (first < lines.size()) {
    std::size_t last = first;
    // Lines whose profiles, doublets included, come within two widths of each other share
    // a fit: there each one's tail is under the other.
    while (last + 1 < lines.size() && last + 1 - first < kMostLinesFittedTogether) {
      const SearchMinimum& here = lines[last];
      const SearchMinimum& next = lines[last + 1];
      if (reach_left(next, doublet) - reach_right(here, doublet) >
          2 * std::max(here.fwhm, next.fwhm)) {
        break;
      }
      ++last;
    }
    bool fitted_before = !earlier.empty();
    for (std::size_t k = first; k <= last && fitted_before; ++k) {
      fitted_before = earlier[k].has_value();
    }
    if (fitted_before) {
      for (std::size_t k = first; k <= last; ++k) {
        out[k] = *earlier[k];
      }
    } else {
      fit_group(pattern, background, lines, first, last, doublet, step, out);
    }
    first = last + 1;
  }
  return out;
}

JointFit fit_together(const Pattern& pattern, const std::vector<double>& background,
                      const std::vector<SearchMinimum>& lines, const Doublet& doublet,
                      const FitWindow& window) {
  JointFit joint;
  const double step = mean_step(pattern);
  for (const SearchMinimum& line : lines) {
    joint.peaks.push_back(search_values(line, doublet, step));
  }
  if (lines.empty()) {
    return joint;
  }
  const WindowFit fit = fit_window(pattern, background, lines, 0, lines.size() - 1, doublet, step,
                                   window.left, window.right);
  const std::size_t parameters = 2 + 4 * lines.size();
  if (!fit.ran || fit.points <= parameters) {
    return joint;
  }
  take_fitted(fit, 0, lines.size() - 1, joint.peaks);
  joint.chi_square = fit.fit.chi_square;
  joint.per_freedom = fit.fit.chi_square / static_cast<double>(fit.points - parameters);
  joint.ran = true;
  return joint;
}

FitWindow window_of(const std::vector<SearchMinimum>& lines, const Doublet& doublet) {
  FitWindow window{std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest()};
  for (const SearchMinimum& line : lines) {
    window.left = std::min(window.left, reach_left(line, doublet) - kWindowWidths * line.fwhm);
    window.right = std::max(window.right, reach_right(line, doublet) + kWindowWidths * line.fwhm);
  }
  return window;
}

}  // namespace indexprep
